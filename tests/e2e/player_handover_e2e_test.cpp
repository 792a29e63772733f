// The terminal between the launcher and the player: a clean screen after a
// player that left its output, cursor and colours behind; Ctrl-C and quit
// ending a player run stop the launcher; hang-up and termination during a
// run reach the player too; and no response file is left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "demo_directory.h"
#include "demo_files.h"
#include "e2e_common.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

const char* const Banner = "-PELTRANOX v85-";

// The process ids of a running process's children.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; in >> child;) children.push_back(child);
    return children;
}

}  // namespace

// A player that wrote lines, moved the cursor to the middle of the screen
// and left colours set: the screen the launcher takes back is cleared whole
// in plain colours, and the ending's banner stands alone on the top row.
TEST(PlayerHandOver, TheBannerStandsAloneAfterAPlayerLeftItsScreen) {
    for (const char* type : {"xterm-256color", "screen", "tmux-256color"}) {
        SCOPED_TRACE(type);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        ASSERT_TRUE(StartAndReachRun(term, demo, 2, {{"TERM", type}, {"FAKE_PLAYER_SCRIBBLE_1", "1"}}));
        ASSERT_TRUE(term.WaitQuiet());
        std::string difference = RowDifference({Banner}, ScreenRows(term));
        EXPECT_TRUE(difference.empty()) << difference;
        int coloured = 0;
        for (int row = 0; row < term.Rows(); ++row) {
            for (int column = 0; column < term.Columns(); ++column) {
                Cell cell = term.At(column, row);
                if (cell.background != 0 || cell.bold || (row > 0 && cell.character != U' ')) ++coloured;
            }
        }
        EXPECT_EQ(coloured, 0) << "cells left with the player's colours or text\n" << term.Dump();
        EXPECT_EQ(term.Cursor().row, 1) << "the cursor is not under the banner";
        EXPECT_EQ(term.Cursor().column, 0);
        term.Send("q");
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_EQ(demo.Names(), SortedDemoFiles());
    }
}

// Ctrl-C ending the player ends the launcher as Ctrl-C does elsewhere ("^C",
// 255), and quit ends it by SIGQUIT, in either run: the response file is
// erased, the terminal given back, the ending not run after the main part.
// A player that merely fails changes nothing.
TEST(PlayerHandOver, CtrlCOrQuitEndingThePlayerStopsTheLauncher) {
    struct Case {
        const char* name;
        int run;
        const char* key;
        int signal;  // 0: ends with exit code 255 and "^C"
    } cases[] = {
        {"Ctrl-C in the main part", 1, "\x03", 0},
        {"Ctrl-C in the ending", 2, "\x03", 0},
        {"quit in the main part", 1, "\x1c", SIGQUIT},
        {"quit in the ending", 2, "\x1c", SIGQUIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        ASSERT_TRUE(StartAndReachRun(term, demo, c.run));
        ASSERT_TRUE(demo.Exists("QUENDRAL.BAK"));
        term.Send(c.key);
        ASSERT_TRUE(term.WaitExit());
        if (c.signal == 0) {
            EXPECT_TRUE(term.Exit().exited);
            EXPECT_EQ(term.Exit().code, 255);
            std::vector<std::string> rows = ScreenRows(term);
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.back(), "^C");
        } else {
            EXPECT_TRUE(term.Exit().signaled);
            EXPECT_EQ(term.Exit().signal, c.signal);
        }
        EXPECT_TRUE(term.CheckTerminalRestored());
        // (A quit may leave core files, where the system writes them there.)
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
        EXPECT_EQ(demo.PlayerRuns().size(), static_cast<size_t>(c.run));
    }

    SCOPED_TRACE("a main part that exits with 3");
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(StartAndRunToTheEnd(term, demo, {{"FAKE_PLAYER_EXIT_1", "3"}}));
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_EQ(demo.PlayerRuns().size(), 2u);
    EXPECT_EQ(demo.Names(), SortedDemoFiles());
}

// Hang-up or termination sent to the launcher alone while the player runs:
// the player gets it too and is gone, the response file is erased, the
// terminal given back, and the launcher dies of that signal.
TEST(PlayerHandOver, HangUpOrTerminationDuringARunReachesThePlayerAndLeavesNothing) {
    for (int signal : {SIGHUP, SIGTERM}) {
        for (int run : {1, 2}) {
            SCOPED_TRACE(std::string(sigabbrev_np(signal)) + " in run " + std::to_string(run));
            DemoDirectory demo(Launcher, Player);
            TerminalSession term;
            ASSERT_TRUE(StartAndReachRun(term, demo, run));
            std::vector<pid_t> children = ChildrenOf(term.Pid());
            ASSERT_EQ(children.size(), 1u);
            ASSERT_TRUE(demo.Exists("QUENDRAL.BAK"));
            term.Signal(signal);
            ASSERT_TRUE(term.WaitExit());
            EXPECT_TRUE(term.Exit().signaled);
            EXPECT_EQ(term.Exit().signal, signal);
            EXPECT_TRUE(term.CheckTerminalRestored());
            EXPECT_EQ(demo.Names(), SortedDemoFiles());  // "QUENDRAL.BAK" is gone
            errno = 0;
            EXPECT_NE(kill(children[0], 0), 0) << "the player still runs";
            EXPECT_EQ(errno, ESRCH);
            EXPECT_EQ(demo.PlayerRuns().size(), static_cast<size_t>(run));
        }
    }
}
