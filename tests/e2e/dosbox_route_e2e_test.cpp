// A DOS player on Linux: it runs in DOSBox with the tail and the response
// file the launcher hands it, on the card the answers name, with the user's
// own DOSBox settings; Ctrl-C in the terminal and closing DOSBox stop the
// demo, and the player's keys decide the ending. Without DOSBox one line
// says so before the setup screen; ELF and "#!" players still run directly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "demo_directory.h"
#include "demo_files.h"
#include "e2e_common.h"
#include "file_bytes.h"
#include "setup_roads.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const char* const Banner = "-PELTRANOX v85-";
const char* const StartTitle = "Are you ready to see the demo, or not?";
const char* const RunningLine = "QUENDRAL.00H runs in DOSBox's window; closing it or Ctrl-C here stops the demo.";

void WriteFile(const std::string& path, const std::string& bytes, fs::perms permissions) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::permissions(path, permissions);
}

const fs::perms Executable = fs::perms::owner_all;
const fs::perms NotExecutable = fs::perms::owner_read | fs::perms::owner_write;

// A private directory, removed at the end; its path has no blanks.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        char pattern[] = "/tmp/quendral-e2e-dosbox-XXXXXX";
        if (mkdtemp(pattern) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    // The names in it, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The names of the launcher's private directories in it.
    std::vector<std::string> RouteDirectories() const {
        std::vector<std::string> names = Names();
        std::erase_if(names, [](const std::string& name) { return name.rfind("quendral-dosbox-", 0) != 0; });
        return names;
    }

private:
    std::string path_;
};

// The real dosbox along the test's PATH, or empty.
std::string RealDosbox() {
    const char* path = getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        std::string candidate = directory + "/dosbox";
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// A command the launcher is to find as "dosbox" on PATH. For each run it
// records its arguments, its process id, its standard input and the last
// configuration named after "-conf", then runs the real DOSBox (when one
// is given) with drive E: mounted on `drive` for the stand-in player's
// files. Asked for its version, it answers as DOSBox does.
struct Emulator {
    TemporaryDirectory bin;
    TemporaryDirectory record;
    TemporaryDirectory drive;
    explicit Emulator(const std::string& dosbox = "") {
        const std::string r = record.Path();
        std::string script = "#!/bin/sh\n";
        if (dosbox.empty())
            script += "if [ \"$1\" = -version ]; then echo 'DOSBox version 0.74-3, copyright'; exit 0; fi\n";
        else
            script += "if [ \"$1\" = -version ]; then exec " + dosbox + " -version; fi\n";
        script += "n=$(($(cat " + r + "/count 2>/dev/null || echo 0) + 1))\necho $n > " + r + "/count\n";
        script += "echo $$ > " + r + "/pid.$n\nprintf '%s\\n' \"$@\" > " + r + "/args.$n\n";
        script += "readlink /proc/$$/fd/0 > " + r + "/stdin.$n\n";
        script += "conf=; previous=; for a in \"$@\"; do [ \"$previous\" = -conf ] && conf=$a; previous=$a; done\n";
        script += "cp \"$conf\" " + r + "/conf.$n\n";
        // Standing in for DOSBox, it reports the player's end as the runner does: no key waiting.
        if (dosbox.empty()) script += "printf 0 > \"$(dirname \"$conf\")/d/PLAYER.END\"\n";
        if (!dosbox.empty()) script += "exec " + dosbox + " -c 'mount e " + drive.Path() + " > nul' \"$@\"\n";
        WriteFile(bin.Path() + "/dosbox", script, Executable);
    }
    int Calls() const { return atoi(ReadFileBytes(record.Path() + "/count").c_str()); }
    std::string Arguments(int run) const { return ReadFileBytes(record.Path() + "/args." + std::to_string(run)); }
    std::string Input(int run) const { return ReadFileBytes(record.Path() + "/stdin." + std::to_string(run)); }
    std::string Configuration(int run) const { return ReadFileBytes(record.Path() + "/conf." + std::to_string(run)); }
    pid_t Pid(int run) const { return atoi(ReadFileBytes(record.Path() + "/pid." + std::to_string(run)).c_str()); }
    // A file the player left on drive E:.
    std::string Read(const std::string& name) const { return ReadFileBytes(drive.Path() + "/" + name); }
    bool Exists(const std::string& name) const { return fs::exists(drive.Path() + "/" + name); }
    void Put(const std::string& name) const { WriteFile(drive.Path() + "/" + name, "", NotExecutable); }
    void Take(const std::string& name) const { fs::remove(drive.Path() + "/" + name); }
    // PATH with this command in front.
    std::string SearchPath() const {
        const char* path = getenv("PATH");
        return bin.Path() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    }
};

// The sound sections of a configuration: what stands between its first line and "[autoexec]" or the end.
std::string SoundSections(const std::string& configuration) {
    size_t start = configuration.find('\n');
    if (start == std::string::npos) return "<no sections>";
    return configuration.substr(start + 1, configuration.find("[autoexec]\n") - start - 1);
}

// True once the process is gone (or a zombie), waiting up to `ms`.
bool ProcessGone(pid_t pid, int ms = 5000) {
    for (int waited = 0; waited <= ms; waited += 20) {
        std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
        size_t close = stat.rfind(')');
        if (stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The launch with the terminal's normal environment for these tests: no
// display unless a case sets one, a scratch HOME.
Launch LaunchIn(const DemoDirectory& demo, const std::string& searchPath, const std::string& temporary) {
    Launch launch = demo.LaunchLauncher();
    launch.environment["PATH"] = searchPath;
    launch.environment["TMPDIR"] = temporary;
    launch.environment["HOME"] = temporary;
    launch.environment["DISPLAY"] = std::nullopt;
    launch.environment["WAYLAND_DISPLAY"] = std::nullopt;
    launch.environment["SDL_VIDEODRIVER"] = std::nullopt;
    launch.environment["QUENDRAL_DOSBOX"] = std::nullopt;
    launch.environment["QUENDRAL_DOSBOX_OFF"] = std::nullopt;
    launch.environment["QUENDRAL_DOSBOX_KEEP"] = std::nullopt;
    launch.environment["ULTRASND"] = std::nullopt;
    return launch;
}

// The same in a headless real DOSBox with the emulator's record in front.
Launch HeadlessLaunch(const DemoDirectory& demo, const Emulator& emulator, const std::string& temporary) {
    Launch launch = LaunchIn(demo, emulator.SearchPath(), temporary);
    launch.environment["SDL_VIDEODRIVER"] = "dummy";
    return launch;
}

#ifdef DOS_CARD_PROBE
const std::string CardProbe = DOS_CARD_PROBE;

// Starts the launcher in a headless DOSBox, takes the Ultrasound road and
// waits until the card probe has begun run 1 (it holds there while E:\HOLD
// exists); false when any step does not come.
bool ReachRunOne(TerminalSession& term, const DemoDirectory& demo, const Emulator& emulator,
                 const TemporaryDirectory& temporary) {
    return term.Start(HeadlessLaunch(demo, emulator, temporary.Path())) && TakeRoad(term, UltrasoundRoad()) &&
           term.WaitUntil([&](const TerminalSession&) { return emulator.Exists("PROBE1.TXT"); }, "run 1", 30000);
}
#endif

}  // namespace

#ifdef DOS_STAND_IN_PLAYER

// For each card group the DOS stand-in player runs twice inside a headless
// DOSBox found on PATH, gets the tail "@QUENDRAL.BAK" and reads the run's
// response file byte for byte; the configuration holds the card table's
// settings for the answers, the player finds DOSBox's window cleared, and
// each run's kept directory is named at the end.
TEST(DosboxRoute, TheDosPlayerRunsInDosboxOnTheCardOfTheAnswers) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    struct Case {
        const char* name;
        Road road;
        std::string main;
        std::string ending;
        std::string sections;
    } cases[] = {
        {"Gravis Ultrasound", UltrasoundRoad(), ExpectedFile("ultrasound-main.bak"),
         ExpectedFile("ultrasound-ending.bak"), "[sblaster]\nsbtype=none\n[gus]\ngus=true\ngusbase=220\ngusirq=11\n"},
        {"Stereo Soundblaster 16 ASP", StereoSoundblaster16Road(), ExpectedFile("sb16-stereo-main.bak"),
         ExpectedFile("sb16-stereo-ending.bak"),
         "[sblaster]\nsbtype=sbpro2\nsbbase=220\nirq=3\ndma=1\n[gus]\ngus=false\n"},
        {"Mono Soundblaster Pro", MonoSoundblasterProRoad(), ExpectedFile("sbpro-mono-sunday-main.bak"),
         Replaced(ExpectedFile("sbpro-mono-sunday-ending.bak"), "QUENDRAL.03H", "QUENDRAL.02H"),
         "[sblaster]\nsbtype=sb2\nsbbase=220\nirq=7\ndma=1\n[gus]\ngus=false\n"},
        {"No sound", NoSoundRoad(), ExpectedFile("no-sound-main.bak"), ExpectedFile("no-sound-ending.bak"),
         "[mixer]\nnosound=true\n[sblaster]\nsbtype=none\noplmode=none\n[gus]\ngus=false\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[midi]\nmpu401=none\n"},
    };
    bool executeBit = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, DOS_STAND_IN_PLAYER);
        // Unpacked from a DOS archive, the player may lack the execute bit.
        executeBit = !executeBit;
        fs::permissions(demo.Path() + "/QUENDRAL.00H", executeBit ? Executable : NotExecutable);
        Emulator emulator(dosbox);
        TemporaryDirectory temporary;
        Launch launch = HeadlessLaunch(demo, emulator, temporary.Path());
        launch.environment["QUENDRAL_DOSBOX_KEEP"] = "1";
        launch.columns = 200;  // room for the long lines at the end
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(TakeRoad(term, c.road));
        ASSERT_TRUE(term.WaitExit(60000));
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));

        // What the player was handed inside DOSBox, run by run.
        EXPECT_EQ(emulator.Calls(), 2);
        EXPECT_EQ(emulator.Read("RUN1.TAI"), "@QUENDRAL.BAK");
        EXPECT_EQ(emulator.Read("RUN1.BAK"), c.main);
        EXPECT_EQ(emulator.Read("RUN2.TAI"), "@QUENDRAL.BAK");
        EXPECT_EQ(emulator.Read("RUN2.BAK"), c.ending);
        EXPECT_FALSE(emulator.Exists("RUN3.TAI"));
        // DOSBox's window as the player found it: cleared, nothing of DOSBox's own above it.
        for (const char* shot : {"RUN1.SCR", "RUN2.SCR"}) {
            const std::string screen = emulator.Read(shot);
            ASSERT_EQ(screen.size(), 4005u) << shot;
            std::string text;
            for (size_t at = 0; at < 4000; at += 2) text += screen[at] == 0 ? ' ' : screen[at];
            EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << shot << ": " << text;
        }

        // The configurations, kept in TMPDIR and named at the end, one line each.
        std::vector<std::string> kept = temporary.RouteDirectories();
        ASSERT_EQ(kept.size(), 2u);
        std::string expectedScreen;
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            const std::string configuration = emulator.Configuration(run);
            EXPECT_EQ(SoundSections(configuration), c.sections);
            EXPECT_EQ(configuration.find("removed"), std::string::npos) << configuration;
            std::string conf = emulator.Arguments(run);
            size_t at = conf.rfind("-conf\n");
            ASSERT_NE(at, std::string::npos);
            conf = conf.substr(at + 6, conf.find('\n', at + 6) - at - 6);
            const std::string name = fs::path(conf).parent_path().filename();
            EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end());
            expectedScreen += "QUENDRAL.00H run " + std::to_string(run) + ": DOSBox's files kept in " +
                              temporary.Path() + "/" + name + "\n";
        }
        EXPECT_EQ(term.ScreenText(), expectedScreen);
    }
}

#endif

#ifdef DOS_CARD_PROBE

// The proof that the route gives the demo its sound: a stand-in player that
// trusts the response file finds its card as a demo's player would (the
// Soundblaster's DSP answers its reset and a DMA transfer raises the IRQ;
// the Ultrasound's memory keeps what is written), sees ULTRASND and BLASTER
// as DOSBox emulates the card, and finds no card at all for No sound. For a
// setting DOSBox lacks, the line before DOSBox starts says that the demo
// will find no card there, and which settings work.
TEST(DosboxRoute, ThePlayerFindsTheCardOfTheAnswersInDosbox) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    const Road sixteenBitRoad = {{SoundCardTitle, "<Down><Enter>"},
                                 {"Select which IRQ you want to use", "<Enter>"},
                                 {"Select which port number you want to use", "<Enter>"},
                                 {"Select what sample rate to use", "<Enter>"},
                                 {"Select which DMA channel you want to use", "<Down><Down><Enter>"},
                                 {StartTitle, "<Enter>"}};
    const Road lackingRoad = {{SoundCardTitle, "<Down><Enter>"},
                              {"Select which IRQ you want to use", "<Down><Enter>"},
                              {"Select which port number you want to use", "<Down><Enter>"},
                              {"Select what sample rate to use", "<Enter>"},
                              {"Select which DMA channel you want to use", "<Down><Down><Enter>"},
                              {StartTitle, "<Enter>"}};
    struct Case {
        const char* name;
        Road road;
        std::optional<std::string> ultrasound;  // the launcher's ULTRASND
        std::string found;                      // the probe's report
        std::vector<std::string> lines;         // on the screen while DOSBox runs, after the running line
    } cases[] = {
        {"Gravis Ultrasound at the answers ULTRASND proposed, its DMA channel kept",
         UltrasoundRoad(),
         "240,1,5,5,7",
         "gus 240 memory=yes\r\nULTRASND=240,1,1,5,5\r\n",
         {}},
        {"Gravis Ultrasound without ULTRASND",
         UltrasoundRoad(),
         std::nullopt,
         "gus 220 memory=yes\r\nULTRASND=220,3,3,11,11\r\n",
         {}},
        {"Stereo Soundblaster 16 ASP",
         StereoSoundblaster16Road(),
         std::nullopt,
         "sb 220 3 1 dsp=yes irq=yes\r\nBLASTER=A220 I3 D1 T4\r\n",
         {}},
        {"Stereo Soundblaster 16 ASP on DMA 5",
         sixteenBitRoad,
         std::nullopt,
         "sb 220 3 5 dsp=yes irq=yes\r\nBLASTER=A220 I3 D5 H5 T6\r\n",
         {}},
        {"Mono Soundblaster Pro",
         MonoSoundblasterProRoad(),
         "220,1,1,7,7",
         "sb 220 7 1 dsp=yes irq=yes\r\nBLASTER=A220 I7 D1 T3\r\n",
         {}},
        {"No sound", NoSoundRoad(), "240,1,5,5,7", "none sb=no gus=no\r\n", {}},
        {"port 230 and IRQ 4, which DOSBox lacks",
         lackingRoad,
         std::nullopt,
         "sb 230 4 5 dsp=no irq=no\r\nBLASTER=A220 I3 D5 H5 T6\r\n",
         {"The demo will find no Soundblaster at port 230, IRQ 4: DOSBox has none there.",
          "Settings that work in DOSBox: port 220, 240, 260, 280, 2A0, 2C0, 2E0 or 300;",
          "IRQ 2, 3, 5, 7, 9, 10, 11 or 12. DOSBox runs it at port 220, IRQ 3."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, CardProbe);
        Emulator emulator(dosbox);
        TemporaryDirectory temporary;
        Launch launch = HeadlessLaunch(demo, emulator, temporary.Path());
        launch.environment["ULTRASND"] = c.ultrasound;
        emulator.Put("HOLD");
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(TakeRoad(term, c.road));
        ASSERT_TRUE(term.WaitUntil([&](const TerminalSession&) { return emulator.Exists("PROBE1.TXT"); },
                                   "the probe's report", 30000));
        // The screen while DOSBox runs: the lines about the card, if any, and where the demo is.
        ASSERT_TRUE(term.WaitFor(RunningLine));
        std::string screen;
        for (const std::string& line : c.lines) screen += line + "\n";
        EXPECT_EQ(term.ScreenText(), screen + RunningLine + "\n");
        emulator.Take("HOLD");
        ASSERT_TRUE(term.WaitExit(60000));
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.CheckTerminalRestored());
        ASSERT_EQ(emulator.Calls(), 2);
        for (const char* report : {"PROBE1.TXT", "PROBE2.TXT"}) {
            SCOPED_TRACE(report);
            const std::string found = emulator.Read(report);
            EXPECT_EQ(found.substr(0, found.find("extended=")), c.found);
        }
    }
}

// The user's primary DOSBox configuration applies (its memory size is what
// the player sees), ours on top; its autoexec does not run. Without one,
// nothing is made in HOME.
TEST(DosboxRoute, TheUsersOwnDosboxSettingsApplyWithoutTheirAutoexec) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    struct Case {
        const char* name;
        bool userConfiguration;
        const char* extended;
    } cases[] = {
        {"with the user's configuration", true, "extended=7168\r\n"},
        {"without one", false, "extended=15360\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, CardProbe);
        Emulator emulator(dosbox);
        TemporaryDirectory temporary;
        TemporaryDirectory home;
        if (c.userConfiguration) {
            fs::create_directory(home.Path() + "/.dosbox");
            WriteFile(home.Path() + "/.dosbox/dosbox-0.74-3.conf",
                      "[dosbox]\nmemsize=8\n[sblaster]\nsbtype=sb16\nsbbase=300\n[autoexec]\nmount e " +
                          emulator.drive.Path() + "\necho ran > e:\\AUTOEXEC.RAN\n",
                      NotExecutable);
        }
        Launch launch = HeadlessLaunch(demo, emulator, temporary.Path());
        launch.environment["HOME"] = home.Path();
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(TakeRoad(term, MonoSoundblasterProRoad()));
        ASSERT_TRUE(term.WaitExit(60000));
        EXPECT_EQ(term.Exit().code, 0);
        const std::string found = emulator.Read("PROBE1.TXT");
        EXPECT_NE(found.find("sb 220 7 1 dsp=yes irq=yes\r\n"), std::string::npos) << found;
        EXPECT_NE(found.find(c.extended), std::string::npos) << found;
        EXPECT_FALSE(emulator.Exists("AUTOEXEC.RAN"));
        std::vector<std::string> inHome = home.Names();
        std::erase(inHome, ".config");  // the sound server's runtime files
        EXPECT_EQ(inHome, c.userConfiguration ? std::vector<std::string>{".dosbox"} : std::vector<std::string>{});
        const std::string arguments = emulator.Arguments(1);
        EXPECT_EQ(arguments.find("-conf\n" + home.Path() + "/.dosbox/dosbox-0.74-3.conf\n-conf\n") == 0,
                  c.userConfiguration)
            << arguments;
        EXPECT_NE(arguments.find("\n-noautoexec\n"), std::string::npos) << arguments;
    }
}

// Ctrl-C, quit, hang-up and SIGTERM during a DOSBox run end the launcher as
// during any other run: DOSBox ended, no further run, the response file and
// the private directory gone, the terminal given back.
TEST(DosboxRoute, CtrlCAndSignalsDuringADosboxRunEndTheLauncher) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    struct Case {
        const char* name;
        int run;
        const char* keys;  // typed into the terminal; empty: the signal is sent
        int signal;
        int code;  // the exit code, when it exits
    } cases[] = {
        {"Ctrl-C in run 1", 1, "\x03", 0, 255},   {"Ctrl-C in run 2", 2, "\x03", 0, 255},
        {"quit in run 1", 1, "\x1c", SIGQUIT, 0}, {"hang-up in run 2", 2, "", SIGHUP, 0},
        {"SIGTERM in run 1", 1, "", SIGTERM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, CardProbe);
        Emulator emulator(dosbox);
        TemporaryDirectory temporary;
        emulator.Put("HOLD");
        TerminalSession term;
        ASSERT_TRUE(ReachRunOne(term, demo, emulator, temporary));
        if (c.run == 2) {
            emulator.Take("HOLD");
            ASSERT_TRUE(term.WaitUntil([&](const TerminalSession&) { return emulator.Calls() == 2; }, "run 2", 30000));
            emulator.Put("HOLD");
            ASSERT_TRUE(
                term.WaitUntil([&](const TerminalSession&) { return emulator.Exists("PROBE2.TXT"); }, "run 2", 30000));
        }
        if (c.keys[0] != 0)
            term.Send(c.keys);
        else
            term.Signal(c.signal);
        ASSERT_TRUE(term.WaitExit(20000));
        if (c.signal == 0) {
            EXPECT_TRUE(term.Exit().exited);
            EXPECT_EQ(term.Exit().code, c.code);
            EXPECT_NE(term.RawOutput().find("^C"), std::string::npos);
        } else {
            EXPECT_TRUE(term.Exit().signaled);
            EXPECT_EQ(term.Exit().signal, c.signal);
        }
        EXPECT_TRUE(ProcessGone(emulator.Pid(c.run))) << "DOSBox still runs";
        EXPECT_EQ(emulator.Calls(), c.run);
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
        EXPECT_EQ(temporary.RouteDirectories(), std::vector<std::string>{});
        if (c.signal != SIGHUP) {
            EXPECT_TRUE(term.CheckTerminalRestored());
        }
    }
}

// DOSBox ended before the player did (the window closed, or DOSBox killed):
// no further run, one line saying so, exit code 0, nothing left.
TEST(DosboxRoute, DosboxClosedBeforeThePlayerEndedStopsTheDemo) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        DemoDirectory demo(Launcher, CardProbe);
        Emulator emulator(dosbox);
        TemporaryDirectory temporary;
        emulator.Put("HOLD");
        TerminalSession term;
        ASSERT_TRUE(ReachRunOne(term, demo, emulator, temporary));
        kill(emulator.Pid(1), signal);
        ASSERT_TRUE(term.WaitExit(20000));
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_EQ(term.ScreenText(), "DOSBox was closed before QUENDRAL.00H ended: the demo stops.\n");
        EXPECT_EQ(term.RawOutput().find(Banner), std::string::npos);
        EXPECT_EQ(emulator.Calls(), 1);
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
        EXPECT_EQ(temporary.RouteDirectories(), std::vector<std::string>{});
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}

// The player's keys decide the ending: a key it leaves in its keyboard
// buffer skips the ending, none does not; keys typed into the terminal
// while DOSBox runs change nothing and never reach the shell.
TEST(DosboxRoute, ThePlayersKeysDecideTheEnding) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    struct Case {
        const char* name;
        bool playerLeavesAKey;
        const char* typed;
        int runs;
    } cases[] = {
        {"the player leaves a key", true, "", 1},
        {"the player leaves none", false, "", 2},
        {"keys typed in the terminal, the player leaves none", false, "x\r", 2},
        {"keys typed in the terminal, the player leaves a key", true, " ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, CardProbe);
        Emulator emulator(dosbox);
        TemporaryDirectory temporary;
        if (c.playerLeavesAKey) emulator.Put("KEY");
        emulator.Put("HOLD");
        TerminalSession term;
        ASSERT_TRUE(ReachRunOne(term, demo, emulator, temporary));
        const std::string tty = TerminalPath(term.Pid());
        if (c.typed[0] != 0) term.Send(c.typed);
        term.Pause(200);
        emulator.Take("HOLD");
        ASSERT_TRUE(term.WaitUntil([&](const TerminalSession&) { return !term.Running(); }, "the end", 60000));
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_EQ(emulator.Calls(), c.runs);
        EXPECT_EQ(term.RawOutput().find(Banner) != std::string::npos, c.runs == 2);
        EXPECT_EQ(UnreadInput(tty), "");
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}

// Killed outright, the launcher takes DOSBox with it; the private directory
// it leaves is removed by the next start.
TEST(DosboxRoute, DosboxNeverOutlivesTheLauncher) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    DemoDirectory demo(Launcher, CardProbe);
    Emulator emulator(dosbox);
    TemporaryDirectory temporary;
    emulator.Put("HOLD");
    {
        TerminalSession term;
        ASSERT_TRUE(ReachRunOne(term, demo, emulator, temporary));
        term.Signal(SIGKILL);
        ASSERT_TRUE(term.WaitExit());
        EXPECT_TRUE(ProcessGone(emulator.Pid(1))) << "DOSBox still runs";
    }
    EXPECT_EQ(temporary.RouteDirectories().size(), 1u);
    // An unrelated directory of that name, and another launcher's, stay.
    fs::create_directory(temporary.Path() + "/quendral-dosbox-other");
    TerminalSession next;
    ASSERT_TRUE(next.Start(HeadlessLaunch(demo, emulator, temporary.Path())));
    ASSERT_TRUE(next.WaitFor("Select"));
    EXPECT_EQ(temporary.RouteDirectories(), std::vector<std::string>{"quendral-dosbox-other"});
    next.Send("\x1b");
    EXPECT_TRUE(next.WaitExit());
}

// The time from ENTER on the start entry to the player's first output in
// DOSBox, printed (median of five runs).
TEST(DosboxRoute, TimeFromTheStartEntryToThePlayersFirstOutput) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        DemoDirectory demo(Launcher, CardProbe);
        Emulator emulator(dosbox);
        TemporaryDirectory temporary;
        emulator.Put("KEY");
        TerminalSession term;
        ASSERT_TRUE(term.Start(HeadlessLaunch(demo, emulator, temporary.Path())));
        Road road = UltrasoundRoad();
        road.pop_back();
        ASSERT_TRUE(TakeRoad(term, road));
        ASSERT_TRUE(term.WaitFor(StartTitle));
        auto start = std::chrono::steady_clock::now();
        term.Send("\r");
        ASSERT_TRUE(
            term.WaitUntil([&](const TerminalSession&) { return emulator.Exists("RUN1.TAI"); }, "run 1", 30000));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ASSERT_TRUE(term.WaitExit(30000));
    }
    std::sort(times.begin(), times.end());
    std::printf("ENTER on the start entry to the player's first output in DOSBox: median %.3f s (%.3f to %.3f)\n",
                times[times.size() / 2], times.front(), times.back());
}

#endif

// Without dosbox on PATH, or without a display for it, the launcher says so
// in one line before the setup screen and ends with exit code 1: no
// question asked, nothing left in TMPDIR. QUENDRAL_DOSBOX_OFF still turns
// the route off.
TEST(DosboxRoute, WithoutDosboxOneLineSaysWhyBeforeTheSetup) {
    Emulator onPath;
    struct Case {
        const char* name;
        std::string searchPath;
        const char* display;
        std::string line;
    } cases[] = {
        {"not on PATH", "/nonexistent", ":0",
         "QUENDRAL.00H is a DOS program, and dosbox is not on PATH: install DOSBox (apt-get install dosbox)."},
        {"no display", onPath.SearchPath(), nullptr,
         "QUENDRAL.00H is a DOS program, and DOSBox needs a display: DISPLAY or WAYLAND_DISPLAY is not set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, FAKE_PLAYER_PATH);
        WriteFile(demo.Path() + "/QUENDRAL.00H", std::string("MZ\x10\x00", 4) + std::string(60, '\0'), NotExecutable);
        TemporaryDirectory temporary;
        Launch launch = LaunchIn(demo, c.searchPath, temporary.Path());
        if (c.display) launch.environment["DISPLAY"] = c.display;
        launch.columns = 200;  // the line unwrapped
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 1);
        EXPECT_EQ(term.ScreenText(), c.line + "\n");
        EXPECT_EQ(term.RawOutput().find(SoundCardTitle), std::string::npos);
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_EQ(temporary.Names(), std::vector<std::string>{});
        EXPECT_EQ(onPath.Calls(), 0);
    }
}

// Which players go to the emulator: ELF programs and "#!" scripts run
// directly; a DOS program goes to the command QUENDRAL_DOSBOX names, with
// its own standard input away from the terminal and the private directory
// removed after each run; QUENDRAL_DOSBOX_OFF runs it directly instead,
// without a word, also without DOSBox or a display.
TEST(DosboxRoute, OnlyDosProgramsGoToTheEmulator) {
    const std::string dosProgram = std::string("\xb8\x00\x4c\xcd\x21", 5);  // a .COM image: mov ax,4C00h; int 21h
    const std::string script = "#!/bin/sh\necho \"$1\" >> ran.txt\n";
    struct Case {
        const char* name;
        std::optional<std::string> player;  // nullopt: the ELF fake player
        fs::perms permissions;
        bool off;
        int emulated;
    } cases[] = {
        {"ELF", std::nullopt, Executable, false, 0},
        {"script", script, Executable, false, 0},
        {"DOS program", dosProgram, NotExecutable, false, 2},
        {"DOS program, executable", dosProgram, Executable, false, 2},
        {"DOS program with the route off", dosProgram, Executable, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, FAKE_PLAYER_PATH);
        if (c.player) WriteFile(demo.Path() + "/QUENDRAL.00H", *c.player, c.permissions);
        Emulator emulator;
        TemporaryDirectory temporary;
        Launch launch = LaunchIn(demo, "/usr/bin:/bin", temporary.Path());
        if (!c.off) launch.environment["DISPLAY"] = ":0";
        launch.environment["QUENDRAL_DOSBOX"] = c.off ? "nonexistent" : emulator.bin.Path() + "/dosbox";
        if (c.off) launch.environment["QUENDRAL_DOSBOX_OFF"] = "1";
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(TakeRoad(term, UltrasoundRoad()));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_EQ(term.ScreenText(), "");
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_EQ(emulator.Calls(), c.emulated);
        EXPECT_EQ(temporary.Names(), std::vector<std::string>{});
        if (!c.player) {
            EXPECT_EQ(demo.PlayerRuns().size(), 2u);
        }
        if (c.player == script) {
            EXPECT_EQ(demo.Read("ran.txt"), "@QUENDRAL.BAK\n@QUENDRAL.BAK\n");
        }
        for (int run = 1; run <= c.emulated; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            EXPECT_EQ(emulator.Input(run), "/dev/null\n");
            const std::string configuration = emulator.Configuration(run);
            EXPECT_NE(configuration.find("[gus]\ngus=true\ngusbase=220\ngusirq=11\n"), std::string::npos)
                << configuration;
            const std::string arguments = emulator.Arguments(run);
            EXPECT_TRUE(arguments.ends_with("\n-c\nd:\\RUN.COM\n-c\nexit\n")) << arguments;
        }
    }
}
