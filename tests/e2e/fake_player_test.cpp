// The fake player: its log records exactly what it was handed, and its
// actions happen in the run they are aimed at.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo_directory.h"

using namespace e2e;

TEST(FakePlayer, LogsEachRunAndActsAsTold) {
    DemoDirectory demo(FAKE_PLAYER_PATH, FAKE_PLAYER_PATH);
    // The length 17 is given so the string keeps its NUL byte and the "x" after it; a plain C
    // string would stop at the NUL. The log writes each field with its byte count, so the parsed
    // response must come back equal to all 17 bytes.
    const std::string response("Gravis\r\n220\r\n\0x\r\n", 17);
    demo.Write("QUENDRAL.BAK", response);
    Launch launch = demo.LaunchLauncher();
    // The shell stands in for the launcher and runs the player twice from the demo directory.
    // After the second run it reads one raw byte, which can only be "y" if run 2 left the key
    // unread.
    launch.program = "sh";
    launch.arguments = {"-c",
                        "./QUENDRAL.00H @QUENDRAL.BAK; echo \"exit:$?\"; ./QUENDRAL.00H @QUENDRAL.BAK; "
                        "stty -icanon -echo; k=$(head -c 1); stty icanon echo; echo \"left:$k\""};
    // The _1 and _2 suffixes aim each action at one run, so run 2 does none of run 1's actions.
    launch.environment["FAKE_PLAYER_PRINT_1"] = "hello";
    launch.environment["FAKE_PLAYER_WAIT_KEY_1"] = "1";
    // Run 1 replaces QUENDRAL.BAK by a directory before it exits, so run 2 finds no regular file
    // to read.
    launch.environment["FAKE_PLAYER_BAK_DIR_1"] = "1";
    launch.environment["FAKE_PLAYER_EXIT_1"] = "7";
    launch.environment["FAKE_PLAYER_PRINT_2"] = "ready";
    launch.environment["FAKE_PLAYER_LEAVE_KEY_2"] = "1";
    // NOPE is never set, so the log marks it unset and the parser gives nullopt for it.
    launch.environment["FAKE_PLAYER_REPORT_ENV"] = "ULTRASND,NOPE";
    launch.environment["ULTRASND"] = "220,1,1,5,7";
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor("hello"));
    // This key ends run 1's FAKE_PLAYER_WAIT_KEY, which reads it.
    term.Send("x");
    ASSERT_TRUE(term.WaitFor("exit:7"));
    ASSERT_TRUE(term.WaitFor("ready"));
    term.Send("y");
    ASSERT_TRUE(term.WaitFor("left:y"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_TRUE(std::filesystem::is_directory(demo.Path() + "/QUENDRAL.BAK"));

    std::vector<FakePlayerRun> runs = demo.PlayerRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].run, 1);
    EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"./QUENDRAL.00H", "@QUENDRAL.BAK"}));
    EXPECT_EQ(runs[0].directory, demo.Path());
    EXPECT_EQ(runs[0].response, response);
    // The record is written before any action runs, so run 1 logs the terminal's starting modes,
    // not the non-canonical ones WaitForKey sets.
    EXPECT_TRUE(runs[0].stdinTerminal && runs[0].canonical && runs[0].echo);
    EXPECT_EQ(runs[0].environment, (EnvironmentChanges{{"NOPE", std::nullopt}, {"ULTRASND", "220,1,1,5,7"}}));
    EXPECT_EQ(runs[1].run, 2);
    EXPECT_EQ(runs[1].response, std::nullopt);  // a directory is in its place now
}

TEST(FakePlayer, LogParserRejectsDamage) {
    std::string error;
    // The arg field gives a length of 3, so the parser reads "a\nb" as one argument and goes by
    // the count, not by line breaks.
    const std::string good = "run 1\nargs 1\narg 3 a\nb\ncwd 1 /\nresponse none\nterminal 1 0 0\nend\n";
    auto runs = ParseFakePlayerLog(good, &error);
    ASSERT_EQ(runs.size(), 1u) << error;
    EXPECT_EQ(runs[0].arguments, std::vector<std::string>{"a\nb"});
    // The first log's arg of length 9 takes in "short\nend" and leaves no end line. The second has
    // an unknown field name. The third gives one terminal value where three are due.
    for (const char* bad : {"run 1\narg 9 short\nend\n", "run 1\nwhat 1 x\nend\n", "run 1\nterminal 1\nend\n"}) {
        error.clear();
        ParseFakePlayerLog(bad, &error);
        EXPECT_FALSE(error.empty()) << bad;
    }
}
