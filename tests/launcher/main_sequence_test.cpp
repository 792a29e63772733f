#include "demo_files.h"
#include "launch.h"
#include "launcher.h"
#include "setup.h"
#include "test_support.h"

namespace {
using MainSequence = ScriptedTest;

// The whole run on a Sunday morning: the notice and its prompt, a setup for
// the Stereo Soundblaster 16 ASP with the values proposed for it, both runs
// of the player, and the ending's file naming the Sunday tune.
TEST_F(MainSequence, WholeRunEndsWithZeroAfterTwoRuns) {
    for (const std::string& name : DemoFileNames()) WriteFile(name, "");
    ScriptDate(2026, 3, 1, 0);
    ScriptTime(9, 30, 0, 0);
    ScriptKeys("\r");             // the prompt
    ScriptExtendedKey(ScanDown);  // question 1: the second card
    ScriptKeys("\r\r\r\r\r\r");   // questions 1, 2, 3, 4, 5 and 7
    std::vector<std::string> files;
    ScriptOnRun([&files](const ScriptedRun&) { files.push_back(ReadFile("QUENDRAL.BAK")); });

    EXPECT_EQ(RunToEnd(RunLauncher), 0);

    ASSERT_EQ(ScriptRuns().size(), 2u);
    for (const ScriptedRun& run : ScriptRuns()) {
        EXPECT_EQ(run.path, "QUENDRAL.00H");
        EXPECT_EQ(run.tail, "@QUENDRAL.BAK");
    }
    std::string ending = ExpectedFile("sb16-stereo-ending.bak");
    ending.replace(ending.find("QUENDRAL.02H"), 12, "QUENDRAL.03H");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], ExpectedFile("sb16-stereo-main.bak"));
    EXPECT_EQ(files[1], ending);
    EXPECT_EQ(ScriptTranscript(),
              "NOTE: The ending music has been temporarily changed.\r\n"
              "It's Sunday morning, and we thought the usual ending tune would feel a bit\r\n"
              "unsuitable.\a\r\n"
              "Confirm by pressing ENTER: \r\n"
              "-PELTRANOX v85-\r\n");
    EXPECT_FALSE(FileExists("QUENDRAL.BAK"));
    EXPECT_EQ(ScriptKeysLeft(), 0u);
}
}  // namespace
