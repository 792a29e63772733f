// Helpers for the launch tests: answers given as list positions.
#pragma once

#include <string>

#include "demo_files.h"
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

    // Writes the file of one run and returns its bytes.
    static std::string Written(DemoRun run);

    // The first run's file from its third and fourth lines.
    static std::string MainPartFile(const std::string& line3, const std::string& line4);
};
