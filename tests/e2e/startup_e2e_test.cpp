// The start-up checks as a user meets them: a missing demo file and a
// directory that cannot be written stop the launcher before the setup
// screen, also without a terminal; demo files with lower-case names are
// found; and the calendar notices appear on their days with the real clock
// set by libfaketime.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "demo_directory.h"
#include "demo_files.h"
#include "e2e_common.h"
#include "faked_clock.h"
#include "private_medium.h"
#include "privileged_skip.h"
#include "setup_roads.h"

using namespace e2e;
namespace fs = std::filesystem;

extern char** environ;

namespace {

const char* const EnterAltScreen = "\x1b[?1049h";
const char* const Prompt = "Confirm by pressing ENTER: ";
const std::vector<std::string> NoWriteAccessLines = {
    "This demo needs to create a temporary short file called QUENDRAL.BAK, so the",
    "device you run the demo from must be writable for you, and must have a little",
    "free space.",
};
const std::vector<std::string> SundayLines = {
    "NOTE: The ending music has been temporarily changed.",
    "It's Sunday morning, and we thought the usual ending tune would feel a bit",
    "unsuitable.",
};

std::string MissingFileLine(const std::string& name) {
    return "Cannot find the file " + name + ", which is necessary to run this demo.";
}

// How a program run without any terminal ended, and what it wrote.
struct PlainRun {
    bool exited = false;
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the launcher in `directory` in a session of its own, with no
// controlling terminal, standard input from /dev/null and its output to pipes.
PlainRun RunWithoutTerminal(const std::string& directory) {
    PlainRun result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* argv[] = {const_cast<char*>("./QUENDRAL.EXE"), nullptr};
    // This environment, on a plain day.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "TZ=", 3) != 0) variables.push_back(*e);
    variables.push_back("TZ=" + PlainDayZone());
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, "./QUENDRAL.EXE", &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start the launcher: " << strerror(spawned);
        close(out[0]);
        close(err[0]);
        return result;
    }
    // Both pipes to their end, within a time limit.
    auto deadline = Clock::now() + std::chrono::seconds(10 * TimeoutScale());
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    if (open > 0) {
        ADD_FAILURE() << "the launcher did not end within the time limit";
        kill(pid, SIGKILL);
        for (pollfd& fd : fds) {
            if (fd.fd >= 0) close(fd.fd);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

// The launcher ran the start-up checks only: its message, exit code 0, no
// setup screen, no player run, the terminal as it was.
void ExpectStoppedBeforeTheSetup(const TerminalSession& term, const DemoDirectory& demo,
                                 const std::vector<std::string>& lines) {
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    std::string difference = RowDifference(lines, ScreenRows(term));
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_EQ(term.RawOutput().find(EnterAltScreen), std::string::npos) << "the setup screen was shown";
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_TRUE(demo.PlayerRuns().empty());
}

}  // namespace

// The first missing file in list order is named, in a terminal and with no
// terminal at all; nothing is left behind.
TEST(StartUp, AMissingDemoFileIsNamedBeforeTheSetupScreen) {
    struct Case {
        std::vector<std::string> missing;
        std::string named;
    } cases[] = {
        {{"QUENDRAL.0AH"}, "QUENDRAL.0AH"},
        {{"QUENDRAL.05H", "QUENDRAL.01H"}, "QUENDRAL.01H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("missing " + c.missing[0]);
        DemoDirectory demo(Launcher, Player);
        for (const std::string& name : c.missing) demo.Remove(name);
        const std::vector<std::string> namesBefore = demo.Names();
        {
            SCOPED_TRACE("in a terminal");
            TerminalSession term;
            ASSERT_TRUE(term.Start(demo.LaunchLauncher()));
            ASSERT_TRUE(term.WaitExit());
            ExpectStoppedBeforeTheSetup(term, demo, {MissingFileLine(c.named)});
            EXPECT_EQ(demo.Names(), namesBefore);
        }
        {
            SCOPED_TRACE("without a terminal");
            PlainRun run = RunWithoutTerminal(demo.Path());
            EXPECT_TRUE(run.exited);
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(run.out, MissingFileLine(c.named) + "\n");
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(demo.Names(), namesBefore);
        }
    }
}

// "QUENDRAL.BAK" that cannot be created, or a medium without room for it:
// the three no-write-access lines, before the setup screen.
TEST(StartUp, ADirectoryThatCannotBeWrittenGivesTheNoWriteAccessLines) {
    enum class Left { Nothing, EmptyFile, Directory };  // "QUENDRAL.BAK" afterwards
    struct Case {
        const char* name;
        Medium medium;
        bool directoryNamedBak;
        Left left;
    } cases[] = {
        {"a directory named QUENDRAL.BAK", Medium::Own, true, Left::Directory},
        {"a read-only medium", Medium::ReadOnly, false, Left::Nothing},
        // The create works and the writes fail: the file stays behind.
        {"a full medium", Medium::Full, false, Left::EmptyFile},
    };
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        if (c.directoryNamedBak) fs::create_directory(demo.Path() + "/QUENDRAL.BAK");
        std::optional<PrivateMedium> medium;
        if (!PrepareMedium(c.medium, demo.Path(), c.name, medium, skipped)) continue;
        if (medium) {
            ASSERT_EQ(c.medium == Medium::Full ? medium->Fill() : medium->MakeReadOnly(), "");
        }
        TerminalSession term;
        ASSERT_TRUE(term.Start(demo.LaunchLauncher()));
        ASSERT_TRUE(term.WaitExit());
        ExpectStoppedBeforeTheSetup(term, demo, NoWriteAccessLines);
        if (c.left == Left::Nothing) {
            EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
        }
        if (c.left == Left::EmptyFile) {
            EXPECT_EQ(demo.Read("QUENDRAL.BAK"), "");
        }
        if (c.left == Left::Directory) {
            EXPECT_TRUE(fs::is_directory(demo.Path() + "/QUENDRAL.BAK"));
        }
    }
    if (!skipped.empty()) SKIP_WITHOUT_PRIVILEGES(skipped);
}

// Demo files unpacked with lower-case names are found, and the player runs
// under the name it was found by.
TEST(StartUp, LowerCaseDemoFileNamesAreAccepted) {
    DemoDirectory demo(Launcher, Player);
    std::vector<std::string> lowerNames;
    for (std::string name : DemoFileNames()) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        fs::rename(demo.Path() + "/" + name, demo.Path() + "/" + lower);
        lowerNames.push_back(lower);
    }
    std::sort(lowerNames.begin(), lowerNames.end());
    Launch launch = demo.LaunchLauncher();
    launch.program = "./quendral.exe";
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(TakeRoad(term, UltrasoundRoad()));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.Names(), lowerNames);
    std::vector<FakePlayerRun> runs = demo.PlayerRuns();
    ASSERT_EQ(runs.size(), 2u);
    for (const FakePlayerRun& run : runs) {
        EXPECT_EQ(run.arguments, (std::vector<std::string>{"quendral.00h", "@QUENDRAL.BAK"}));
        EXPECT_EQ(run.directory, demo.Path());
    }
    EXPECT_EQ(runs[0].response, ExpectedFile("ultrasound-main.bak"));
    EXPECT_EQ(runs[1].response, ExpectedFile("ultrasound-ending.bak"));
}

// On a day with a notice: its lines, the prompt with the cursor after it,
// a wait for ENTER, then the setup screen; the line typed stays on the
// normal screen above the closing line.
TEST(CalendarNoticesOnTheTerminal, ANoticeWaitsForEnterBeforeTheSetupScreen) {
    REQUIRE_LIBFAKETIME(libfaketime);
    std::vector<std::string> christmasSunday = {"Merry Christmas.."};
    christmasSunday.insert(christmasSunday.end(), SundayLines.begin(), SundayLines.end());
    struct Case {
        const char* name;
        const char* when;
        std::vector<std::string> lines;
    } cases[] = {
        {"30 May", "2024-05-30 10:00:00", {"Today it's Zandrith's birthday.."}},
        {"1 January just after midnight", "2025-01-01 00:00:10", {"Happy New Year.."}},
        {"24 December", "2024-12-24 18:00:00", {"Merry Christmas.."}},
        {"Sunday at 06:00", "2024-06-02 06:00:00", SundayLines},
        {"25 December on a Sunday morning", "2022-12-25 09:30:00", christmasSunday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        ASSERT_TRUE(term.Start(LaunchAt(demo, libfaketime, c.when)));
        ASSERT_TRUE(term.WaitFor(Prompt));
        term.Pause(300 * TimeoutScale());
        std::vector<std::string> rows = c.lines;
        rows.push_back("Confirm by pressing ENTER:");
        std::string difference = RowDifference(rows, ScreenRows(term));
        EXPECT_TRUE(difference.empty()) << difference;
        EXPECT_EQ(term.Cursor().column, 27);
        EXPECT_EQ(term.Cursor().row, static_cast<int>(c.lines.size()));
        EXPECT_TRUE(term.Running());
        EXPECT_FALSE(term.AltScreen()) << "the setup screen came without ENTER";
        if (c.lines.back() == SundayLines.back()) {
            EXPECT_NE(term.RawOutput().find("unsuitable.\a"), std::string::npos) << "no bell after \"unsuitable.\"";
        }

        ASSERT_TRUE(term.Type("ok<Enter>"));
        ASSERT_TRUE(term.WaitFor(SoundCardTitle));
        EXPECT_TRUE(term.AltScreen());
        ASSERT_TRUE(term.Type("<Esc>"));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        rows.back() = Prompt + std::string("ok");
        rows.push_back(ClosingLine);
        difference = RowDifference(rows, ScreenRows(term));
        EXPECT_TRUE(difference.empty()) << difference;
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}

// A Sunday morning's run plays the changed ending: the ending's response
// file names "QUENDRAL.03H"; the main part's is as on any other day. The
// run starts at 11:59:57 and the ending's file is written after noon: the
// clock is read once, at the start.
TEST(CalendarNoticesOnTheTerminal, SundayMorningChangesTheEndingsMusicFile) {
    REQUIRE_LIBFAKETIME(libfaketime);
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(term.Start(LaunchAt(demo, libfaketime, "2024-06-02 11:59:57")));
    ASSERT_TRUE(term.WaitFor(Prompt));
    term.Pause(3000);
    ASSERT_TRUE(term.Type("<Enter>"));
    ASSERT_TRUE(TakeRoad(term, MonoSoundblasterProRoad()));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.Names(), SortedDemoFiles());
    std::vector<FakePlayerRun> runs = demo.PlayerRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].response, ExpectedFile("sbpro-mono-sunday-main.bak"));
    EXPECT_EQ(runs[1].response, ExpectedFile("sbpro-mono-sunday-ending.bak"));
}

// On a day without a notice the setup screen follows at once, with nothing
// printed before it; also on a Sunday outside the morning hours.
TEST(CalendarNoticesOnTheTerminal, APlainDayGoesStraightToTheSetupScreen) {
    REQUIRE_LIBFAKETIME(libfaketime);
    struct Case {
        const char* name;
        const char* when;
    } cases[] = {
        {"a Tuesday morning", "2024-06-04 09:00:00"}, {"a Saturday morning", "2024-06-01 09:00:00"},
        {"Sunday at 05:59", "2024-06-02 05:59:00"},   {"Sunday at 12:00", "2024-06-02 12:00:00"},
        {"23 December", "2024-12-23 10:00:00"},       {"31 December", "2024-12-31 23:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        ASSERT_TRUE(term.Start(LaunchAt(demo, libfaketime, c.when)));
        ASSERT_TRUE(term.WaitFor(SoundCardTitle));
        size_t setup = term.RawOutput().find(EnterAltScreen);
        ASSERT_NE(setup, std::string::npos);
        EXPECT_EQ(term.RawOutput().substr(0, setup), "") << "printed before the setup screen";
        ASSERT_TRUE(term.Type("<Esc>"));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        std::string difference = RowDifference({ClosingLine}, ScreenRows(term));
        EXPECT_TRUE(difference.empty()) << difference;
    }
}
