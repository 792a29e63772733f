// A DOS player on Linux: it runs in DOSBox with the tail and the response
// file the launcher hands it, on the card the answers name; without DOSBox
// one line says so and the launcher ends as usual; ELF and "#!" players
// still run directly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo_directory.h"
#include "demo_files.h"
#include "e2e_common.h"
#include "file_bytes.h"
#include "setup_roads.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const char* const Banner = "-PELTRANOX v85-";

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

// A command the launcher is to find as "dosbox" on PATH: it records its
// arguments, the terminal modes it was handed and the configuration, then
// runs `then` with the same arguments (nothing when empty).
struct FakeDosbox {
    TemporaryDirectory bin;
    TemporaryDirectory record;
    explicit FakeDosbox(const std::string& then = "") {
        std::string script =
            "#!/bin/sh\n"
            "n=$(($(cat " +
            record.Path() +
            "/count 2>/dev/null || echo 0) + 1))\n"
            "echo $n > " +
            record.Path() +
            "/count\n"
            "printf '%s\\n' \"$@\" > " +
            record.Path() +
            "/args.$n\n"
            "stty -a > " +
            record.Path() +
            "/modes.$n 2>&1\n"
            "cp \"$2\" " +
            record.Path() + "/conf.$n\n";
        if (!then.empty()) script += "exec " + then + " \"$@\"\n";
        WriteFile(bin.Path() + "/dosbox", script, Executable);
    }
    int Calls() const { return atoi(ReadFileBytes(record.Path() + "/count").c_str()); }
    std::string Arguments(int run) const { return ReadFileBytes(record.Path() + "/args." + std::to_string(run)); }
    std::string Modes(int run) const { return ReadFileBytes(record.Path() + "/modes." + std::to_string(run)); }
    std::string Configuration(int run) const { return ReadFileBytes(record.Path() + "/conf." + std::to_string(run)); }
    // PATH with this command in front.
    std::string SearchPath() const {
        const char* path = getenv("PATH");
        return bin.Path() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    }
};

// The real DOSBox with drive E: added for the stand-in player's files and,
// at the end, the DOS environment saved as E:\ENV.TXT.
struct DosboxWithDriveE {
    TemporaryDirectory drive;
    TemporaryDirectory work;
    std::string command;
    explicit DosboxWithDriveE(const std::string& dosbox) {
        command = work.Path() + "/with-drive-e";
        WriteFile(command,
                  "#!/bin/sh\n"
                  "sed -e 's|^@echo off$|@echo off\\nmount e " +
                      drive.Path() +
                      " > nul|' "
                      "-e 's|^exit$|set > e:\\\\ENV.TXT\\nexit|' \"$2\" > " +
                      work.Path() +
                      "/run.conf\n"
                      "exec " +
                      dosbox + " -conf " + work.Path() + "/run.conf\n",
                  Executable);
    }
    std::string Read(const std::string& name) const { return ReadFileBytes(drive.Path() + "/" + name); }
    bool Exists(const std::string& name) const { return fs::exists(drive.Path() + "/" + name); }
};

// The sound sections of a configuration: what stands between its first line and "[autoexec]".
std::string SoundSections(const std::string& configuration) {
    size_t start = configuration.find('\n');
    size_t end = configuration.find("[autoexec]\n");
    if (start == std::string::npos || end == std::string::npos || end < start) return "<no sections>";
    return configuration.substr(start + 1, end - start - 1);
}

// The launch with the terminal's normal environment for these tests: no
// display unless a case sets one.
Launch LaunchIn(const DemoDirectory& demo, const std::string& searchPath, const std::string& temporary) {
    Launch launch = demo.LaunchLauncher();
    launch.environment["PATH"] = searchPath;
    launch.environment["TMPDIR"] = temporary;
    launch.environment["DISPLAY"] = std::nullopt;
    launch.environment["WAYLAND_DISPLAY"] = std::nullopt;
    launch.environment["SDL_VIDEODRIVER"] = std::nullopt;
    launch.environment["QUENDRAL_DOSBOX"] = std::nullopt;
    launch.environment["QUENDRAL_DOSBOX_OFF"] = std::nullopt;
    launch.environment["QUENDRAL_DOSBOX_KEEP"] = std::nullopt;
    return launch;
}

}  // namespace

#ifdef DOS_STAND_IN_PLAYER

// For each card group the DOS stand-in player runs twice inside a headless
// DOSBox found on PATH, gets the tail "@QUENDRAL.BAK" and reads the run's
// response file byte for byte; the kept configuration holds the card table's
// settings for the answers, and ULTRASND reaches DOS.
TEST(DosboxRoute, TheDosPlayerRunsInDosboxOnTheCardOfTheAnswers) {
    const std::string dosbox = RealDosbox();
    if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
    const std::string sb16Main = ExpectedFile("sb16-stereo-main.bak");
    const Road awkwardRoad = {{SoundCardTitle, "<Down><Enter>"},
                              {"Select which IRQ you want to use", "<Down><Enter>"},
                              {"Select which port number you want to use", "<Down><Enter>"},
                              {"Select what sample rate to use", "<Enter>"},
                              {"Select which DMA channel you want to use", "<Down><Down><Enter>"},
                              {"Are you ready to see the demo, or not?", "<Enter>"}};
    struct Case {
        const char* name;
        Road road;
        std::optional<std::string> ultrasound;
        std::string main;
        std::string ending;
        std::string sections;
        std::string note;  // empty: none
    } cases[] = {
        {"Gravis Ultrasound", UltrasoundRoad(), "220,5,5,11,7", ExpectedFile("ultrasound-main.bak"),
         ExpectedFile("ultrasound-ending.bak"),
         "[sblaster]\nsbtype=none\n[gus]\ngus=true\ngusbase=220\ngusirq=11\ngusdma=5\n", ""},
        {"Stereo Soundblaster 16 ASP", StereoSoundblaster16Road(), std::nullopt, sb16Main,
         ExpectedFile("sb16-stereo-ending.bak"),
         "[sblaster]\nsbtype=sbpro2\nsbbase=220\nirq=3\ndma=1\n[gus]\ngus=false\n", ""},
        {"Mono Soundblaster Pro", MonoSoundblasterProRoad(), std::nullopt, ExpectedFile("sbpro-mono-sunday-main.bak"),
         Replaced(ExpectedFile("sbpro-mono-sunday-ending.bak"), "QUENDRAL.03H", "QUENDRAL.02H"),
         "[sblaster]\nsbtype=sb2\nsbbase=220\nirq=7\ndma=1\n[gus]\ngus=false\n", ""},
        {"No sound", NoSoundRoad(), std::nullopt, ExpectedFile("no-sound-main.bak"),
         ExpectedFile("no-sound-ending.bak"),
         "[mixer]\nnosound=true\n[sblaster]\nsbtype=none\noplmode=none\n[gus]\ngus=false\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[midi]\nmpu401=none\n",
         ""},
        {"IRQ 4, port 230 and DMA 5, which DOSBox lacks in part", awkwardRoad, std::nullopt,
         Replaced(Replaced(sb16Main, "$220", "$230"), "/IRQ:3 /DMA:1", "/IRQ:4 /DMA:5"),
         Replaced(Replaced(ExpectedFile("sb16-stereo-ending.bak"), "$220", "$230"), "/IRQ:3 /DMA:1", "/IRQ:4 /DMA:5"),
         "[sblaster]\nsbtype=sb16\nsbbase=220\nirq=3\ndma=5\nhdma=5\n[gus]\ngus=false\n",
         "DOSBox cannot set the Soundblaster to port 230, IRQ 4; it uses port 220, IRQ 3."},
    };
    bool executeBit = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, DOS_STAND_IN_PLAYER);
        // Unpacked from a DOS archive, the player may lack the execute bit.
        executeBit = !executeBit;
        fs::permissions(demo.Path() + "/QUENDRAL.00H", executeBit ? Executable : NotExecutable);
        DosboxWithDriveE emulator(dosbox);
        FakeDosbox onPath(emulator.command);
        TemporaryDirectory temporary;
        Launch launch = LaunchIn(demo, onPath.SearchPath(), temporary.Path());
        launch.environment["SDL_VIDEODRIVER"] = "dummy";
        launch.environment["QUENDRAL_DOSBOX_KEEP"] = "1";
        launch.environment["HOME"] = emulator.work.Path();  // whatever DOSBox might keep there
        launch.environment["ULTRASND"] = c.ultrasound;
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(TakeRoad(term, c.road));
        ASSERT_TRUE(term.WaitExit(60000));
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_EQ(term.ScreenText(), "");
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));

        // What the player was handed inside DOSBox, run by run.
        EXPECT_EQ(onPath.Calls(), 2);
        EXPECT_EQ(emulator.Read("RUN1.TAI"), "@QUENDRAL.BAK");
        EXPECT_EQ(emulator.Read("RUN1.BAK"), c.main);
        EXPECT_EQ(emulator.Read("RUN2.TAI"), "@QUENDRAL.BAK");
        EXPECT_EQ(emulator.Read("RUN2.BAK"), c.ending);
        EXPECT_FALSE(emulator.Exists("RUN3.TAI"));
        const std::string environment = emulator.Read("ENV.TXT");
        if (c.ultrasound) {
            size_t at = environment.find("ULTRASND=" + *c.ultrasound);
            ASSERT_NE(at, std::string::npos) << environment;
            EXPECT_TRUE(std::string("\r\n").find(environment[at + 9 + c.ultrasound->size()]) != std::string::npos)
                << environment;
        }

        // The configurations, kept in TMPDIR: the card table's settings.
        // (The sound library DOSBox loads may leave its own directory there.)
        std::vector<std::string> kept = temporary.Names();
        std::erase_if(kept, [](const std::string& name) { return name.rfind("quendral-dosbox-", 0) != 0; });
        ASSERT_EQ(kept.size(), 2u);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            const std::string configuration = onPath.Configuration(run);
            EXPECT_EQ(SoundSections(configuration), c.sections);
            EXPECT_EQ(onPath.Arguments(run).substr(0, 6), "-conf\n");
            EXPECT_NE(
                std::find(kept.begin(), kept.end(), fs::path(onPath.Arguments(run).substr(6)).parent_path().filename()),
                kept.end());
        }
        if (c.note.empty()) {
            EXPECT_EQ(term.RawOutput().find("DOSBox cannot"), std::string::npos);
        } else {
            EXPECT_NE(term.RawOutput().find(c.note), std::string::npos);
        }
    }
}

#endif

// Without dosbox on PATH, or without a display for it, the launcher says so
// in one line on the user's screen after the end, and otherwise ends as
// usual: the ending's banner, exit code 0, no response file, nothing left in
// TMPDIR, the terminal given back.
TEST(DosboxRoute, WithoutDosboxOneLineSaysWhyAndTheLauncherEndsAsUsual) {
    FakeDosbox onPath;
    struct Case {
        const char* name;
        std::string searchPath;
        const char* display;
        std::string line;
    } cases[] = {
        {"not on PATH", "/nonexistent", ":0",
         "QUENDRAL.00H is a DOS program, and dosbox is not on PATH: install DOSBox."},
        {"no display", onPath.SearchPath(), nullptr,
         "QUENDRAL.00H is a DOS program, and DOSBox needs DISPLAY or WAYLAND_DISPLAY."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, FAKE_PLAYER_PATH);
        WriteFile(demo.Path() + "/QUENDRAL.00H", std::string("MZ\x10\x00", 4) + std::string(60, '\0'), NotExecutable);
        TemporaryDirectory temporary;
        Launch launch = LaunchIn(demo, c.searchPath, temporary.Path());
        if (c.display) launch.environment["DISPLAY"] = c.display;
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(TakeRoad(term, StereoSoundblaster16Road()));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_NE(term.RawOutput().find(Banner), std::string::npos);
        EXPECT_EQ(term.ScreenText(), c.line + "\n");
        const std::string& raw = term.RawOutput();
        EXPECT_EQ(raw.find(c.line, raw.find(c.line) + 1), std::string::npos) << "said more than once";
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
        EXPECT_EQ(temporary.Names(), std::vector<std::string>{});
        EXPECT_EQ(onPath.Calls(), 0);
    }
}

// Which players go to the emulator: ELF programs and "#!" scripts run
// directly; a DOS program goes to the command QUENDRAL_DOSBOX names, with
// the terminal in its normal modes and the private directory removed after
// each run; QUENDRAL_DOSBOX_OFF runs it directly instead, without a word.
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
        FakeDosbox emulator;
        TemporaryDirectory temporary;
        Launch launch = LaunchIn(demo, "/usr/bin:/bin", temporary.Path());
        launch.environment["DISPLAY"] = ":0";
        launch.environment["QUENDRAL_DOSBOX"] = emulator.bin.Path() + "/dosbox";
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
            const std::string modes = emulator.Modes(run);
            EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
            EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
            const std::string configuration = emulator.Configuration(run);
            EXPECT_NE(configuration.find("[gus]\ngus=true\ngusbase=220\ngusirq=11\n"), std::string::npos)
                << configuration;
            EXPECT_NE(configuration.find("\nd:\\RUN.COM\nexit\n"), std::string::npos) << configuration;
        }
    }
}
