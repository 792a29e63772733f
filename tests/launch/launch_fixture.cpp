/*
 * Implements the LaunchTest helpers: SetUp fills the option lists and clears the Sunday flag,
 * Choose puts list positions into the setup's answer slots, Written runs WriteResponseFile to its
 * end and reads QUENDRAL.BAK back, and MainPartFile builds the expected first-run text around two
 * varying lines.
 */
#include "launch_fixture.h"

#include "launch.h"
#include "setup.h"

void LaunchTest::SetUp() {
    ScriptedTest::SetUp();
    // The lists as the setup builds them: the response file reads their texts back.
    PrepareSetup();
    SundayEnding = false;
}

void LaunchTest::Choose(const SetupAnswers& answers) {
    Answers[1] = answers.card;
    Answers[2] = answers.irq;
    Answers[3] = answers.port;
    Answers[4] = answers.rate;
    Answers[5] = answers.dma;
    Answers[6] = answers.serial;
    // Answers[7] at 0 is the start entry, where a completed question loop leaves it.
    Answers[7] = 0;
}

std::string LaunchTest::Written(DemoRun run) {
    EXPECT_EQ(RunToEnd([run] { WriteResponseFile(run); }), -1) << ScriptTranscript();
    return ReadFile("QUENDRAL.BAK");
}

std::string LaunchTest::MainPartFile(const std::string& line3, const std::string& line4) {
    return "; This is a temporary file. Please delete it.\r\n\r\n" + line3 + "\r\n" + line4 +
           "\r\n/  /SH:QUENDRAL.07H\r\n/  /SH:QUENDRAL.08H\r\n/  /SH:QUENDRAL.09H\r\n/\r\n";
}
