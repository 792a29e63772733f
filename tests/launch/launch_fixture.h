// Helpers for the launch tests: answers given as list positions, expected
// response files read from the data directory, a limit on file sizes.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "launch.h"
#include "test_support.h"

// The answers of one setup, as positions in the option lists.
struct SetupAnswers {
    Byte card;
    Byte irq;
    Byte port;
    Byte rate;
    Byte dma;
    Byte serial;
};

// A scripted machine in a fresh directory, prepared for the setup: text
// mode, cursor hidden, option lists filled.
class LaunchTest : public ScriptedTest {
protected:
    void SetUp() override;

    // Stores the answers in Answers[1] to Answers[6] (Answers[7] stays 0).
    static void Choose(const SetupAnswers& answers);

    // An expected response file from tests/launch/expected/.
    static std::string ExpectedFile(const std::string& name);

    // Writes the file of one run and returns its bytes.
    static std::string Written(DemoRun run);

    // The first run's file from its third and fourth lines.
    static std::string MainPartFile(const std::string& line3, const std::string& line4);
};

// Files written by this process may grow to `bytes` and no further: a write
// past it fails (EFBIG, SIGXFSZ ignored), as on a medium that is full. The
// previous limit and signal action come back when the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_;
    struct sigaction previousAction_;
};
