// Headless DOSBox runs of the MS-DOS programs.
#include "dos_box.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cp437.h"
#include "file_bytes.h"
#include "screen_picture.h"

#ifndef DOS_LAUNCHER_PATH
#error "DOS_LAUNCHER_PATH must name the MS-DOS QUENDRAL.EXE"
#endif
#ifndef DOS_LAUNCHER_MAP
#error "DOS_LAUNCHER_MAP must name the linker map of the MS-DOS QUENDRAL.EXE"
#endif
#ifndef DOS_PROGRAMS_DIR
#error "DOS_PROGRAMS_DIR must name the directory of the DOS test programs"
#endif

// The process's environment strings, which Run copies, filters and extends for the DOSBox child.
extern char** environ;

namespace fs = std::filesystem;

namespace dos {

namespace {

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads the 4,005 bytes SCREEN.COM and its peers write: 4,000 bytes of 80x25 character and
// attribute pairs, then the mode, cursor column, cursor row, and the cursor's start and end scan
// lines. Any other length, such as a file cut short, gives nullopt.
std::optional<Snapshot> ParseSnapshot(const std::string& bytes) {
    if (bytes.size() != 4005) return std::nullopt;
    Snapshot s;
    for (size_t i = 0; i < 4000; ++i) s.cells[i] = static_cast<uint8_t>(bytes[i]);
    s.mode = static_cast<uint8_t>(bytes[4000]);
    s.column = static_cast<uint8_t>(bytes[4001]);
    s.row = static_cast<uint8_t>(bytes[4002]);
    s.cursorStart = static_cast<uint8_t>(bytes[4003]);
    s.cursorEnd = static_cast<uint8_t>(bytes[4004]);
    return s;
}

// The autoexec of one run.
std::string Autoexec(const std::string& root, const DosSetup& setup) {
    // The drives are mounted before anything runs from them. The clock and environment are set
    // before the key script is loaded. The cursor shape is set after cls. The vectors are saved
    // just around the program, and the final screen is saved before exit ends DOSBox.
    std::ostringstream a;
    a << "@echo off\n"
      << "mount c " << root << "/c\n"
      << "mount d " << DOS_PROGRAMS_DIR << "\n"
      << "mount e " << root << "/e\n"
      << "c:\n";
    const Clock& c = setup.clock;
    a << "D:\\CLOCK.COM " << c.year << ' ' << c.month << ' ' << c.day << ' ' << c.hour << ' ' << c.minute << ' '
      << c.second << "\n";
    for (const auto& [name, value] : setup.environment) a << "set " << name << '=' << value << "\n";
    // KEYS.COM is loaded only for a non-empty script, although Run writes KEYS.BIN in every case.
    if (!setup.keys.empty()) a << "D:\\KEYS.COM E:\\\n";
    a << "cls\n";
    if (setup.cursorShape)
        a << "D:\\CURSOR.COM " << setup.cursorShape->first << ' ' << setup.cursorShape->second << "\n";
    a << "D:\\VECTORS.COM E:\\BEFORE.VEC\n";
    // Started from the shell, the program has no runner to write EXIT.TXT, so the outcome's
    // exitCode stays nullopt. Otherwise /FREE is passed only for a positive size.
    if (setup.fromShell)
        a << setup.program;
    else if (setup.freeKilobytes > 0)
        a << "D:\\RUNNER.COM /FREE:" << setup.freeKilobytes << " E:\\EXIT.TXT " << setup.program;
    else
        a << "D:\\RUNNER.COM E:\\EXIT.TXT " << setup.program;
    if (!setup.tail.empty()) a << ' ' << setup.tail;
    a << "\nD:\\VECTORS.COM E:\\AFTER.VEC\nD:\\SCREEN.COM E:\\FINAL.SCR\nexit\n";
    return a.str();
}

// The whole configuration: the processor DOSBox offers as a 386 at a fixed
// speed (with cycles=max DOSBox speeds up after the launcher has calibrated
// its pause, and the pauses shrink), no sound devices (the launcher only
// names them), then the autoexec.
std::string Configuration(const std::string& root, const DosSetup& setup) {
    // One string: the fixed sections, then the [autoexec] section, whose lines DOSBox runs in
    // order.
    return "[cpu]\ncore=normal\ncputype=386_prefetch\ncycles=fixed 20000\n"
           "[mixer]\nnosound=true\n"
           "[midi]\nmpu401=none\nmididevice=none\n"
           "[sblaster]\nsbtype=none\n"
           "[gus]\ngus=false\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[joystick]\njoysticktype=none\n"
           "[autoexec]\n" +
           Autoexec(root, setup);
}

// The vector table as VECTORS.COM saved it; empty unless complete.
std::vector<uint32_t> ParseVectors(const std::string& bytes) {
    // 1,024 bytes are 256 vectors of four little-endian bytes each. For example, bytes 34 12 00 F0
    // become 0xF0001234: segment F000 in the high word and offset 1234 in the low word.
    std::vector<uint32_t> vectors;
    if (bytes.size() != 1024) return vectors;
    for (size_t i = 0; i < 1024; i += 4) {
        auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + k])); };
        vectors.push_back(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    }
    return vectors;
}

}  // namespace

// For example, Repeat(DosDown, 3) gives three DosDown words.
std::vector<uint16_t> Repeat(uint16_t key, int times) { return std::vector<uint16_t>(static_cast<size_t>(times), key); }

// The parts are concatenated in the order given.
std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

DosMachine::DosMachine() {
    // mkdtemp replaces the six X's in place and creates the directory, so pattern then holds its
    // path.
    char pattern[] = "/tmp/quendral-dos-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directory(root_ + "/c");
    fs::create_directory(root_ + "/e");
    fs::copy_file(DOS_LAUNCHER_PATH, root_ + "/c/QUENDRAL.EXE");
    fs::copy_file(std::string(DOS_PROGRAMS_DIR) + "/PLAYER.COM", root_ + "/c/QUENDRAL.00H");
    // Ten placeholders, QUENDRAL.01H to QUENDRAL.0AH, each holding a line that names itself.
    // Together with QUENDRAL.EXE and QUENDRAL.00H they make the twelve demo files.
    for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "0A"}) {
        std::string name = std::string("QUENDRAL.") + n + "H";
        WriteBytes(root_ + "/c/" + name, name + ": placeholder data file\r\n");
    }
}

DosMachine::~DosMachine() {
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

// Each name is taken relative to the C: directory.
void DosMachine::Remove(const std::string& name) const { fs::remove(root_ + "/c/" + name); }
void DosMachine::MakeDirectory(const std::string& name) const { fs::create_directory(root_ + "/c/" + name); }
void DosMachine::Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(root_ + "/c/" + name, bytes);
}
bool DosMachine::Exists(const std::string& name) const { return fs::exists(root_ + "/c/" + name); }
std::vector<std::string> DosMachine::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ + "/c")) names.push_back(entry.path().filename().string());
    // The names are sorted by byte value, so the order does not depend on the directory iterator.
    std::sort(names.begin(), names.end());
    return names;
}

DosOutcome DosMachine::Run(const DosSetup& setup) const {
    DosOutcome outcome;
    const fs::path e = root_ + "/e";
    // E: is emptied first, so that no screen, run or exit file from an earlier Run on this machine
    // is read back.
    fs::remove_all(e);
    fs::create_directory(e);
    std::string script;
    // Each key word is written low byte first. For example, DosEnter 0x1C0D becomes the bytes 0D
    // 1C.
    for (uint16_t key : setup.keys) {
        script += static_cast<char>(key & 0xFF);
        script += static_cast<char>(key >> 8);
    }
    WriteBytes(e / "KEYS.BIN", script);
    if (!setup.playerActions.empty()) WriteBytes(e / "PLAYER.TXT", setup.playerActions);
    const std::string conf = root_ + "/dosbox.conf";
    WriteBytes(conf, Configuration(root_, setup));
    const std::string log = root_ + "/dosbox.log";

    // DOSBox without a display or sound, its home (and any file it might
    // keep there) inside the temporary directory.
    std::vector<std::string> environment;
    // SDL_, HOME and DISPLAY entries are dropped here and then replaced, so the inherited settings
    // cannot open a window or audio device.
    for (char** v = environ; *v; ++v) {
        std::string entry = *v;
        if (entry.rfind("SDL_", 0) != 0 && entry.rfind("HOME=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("SDL_VIDEODRIVER=dummy");
    environment.push_back("SDL_AUDIODRIVER=dummy");
    environment.push_back("HOME=" + root_);
    std::vector<char*> envp;
    // envp and argv point into these strings, so the strings must stay alive until posix_spawnp
    // has returned.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "dosbox", confFlag = "-conf", exitFlag = "-exit";
    std::string confPath = conf;
    char* argv[] = {program.data(), confFlag.data(), confPath.data(), exitFlag.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, standard output goes to the log, and standard error is
    // duplicated onto the log's descriptor.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    // posix_spawnp looks dosbox up on PATH. Its nonzero result is an error number, and on failure
    // nothing else in E: is read.
    int spawned = posix_spawnp(&pid, "dosbox", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        outcome.log = "dosbox could not be started";
        return outcome;
    }
    int status = 0;
    // DOSBox is polled every 5 ms. After a timeout, measured from just before the spawn, the child
    // is killed and reaped, and finished stays false.
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            outcome.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(setup.timeoutSeconds)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.log = ReadFileBytes(log);

    if (fs::exists(e / "EXIT.TXT")) {
        outcome.exitText = ReadFileBytes(e / "EXIT.TXT");
        // The exit code is set only when the text is all digits. For example, "255" gives 255,
        // while "" or "-1" leave nullopt.
        if (!outcome.exitText.empty() && outcome.exitText.find_first_not_of("0123456789") == std::string::npos)
            outcome.exitCode = std::stoi(outcome.exitText);
    }
    // The "0" prefix makes an empty DRY.TXT count as zero reads.
    if (fs::exists(e / "DRY.TXT")) outcome.dryReads = std::stoi("0" + ReadFileBytes(e / "DRY.TXT"));
    int last = 0;
    for (const auto& entry : fs::directory_iterator(e)) {
        std::string name = entry.path().filename().string();
        // Matches nine-character names such as S0012.SCR. The highest number found fixes how many
        // snapshots there are.
        if (name.size() == 9 && name[0] == 'S' && name.substr(5) == ".SCR")
            last = std::max(last, std::stoi(name.substr(1, 4)));
    }
    // Numbers below the highest with no file become nullopt, so each snapshot keeps its place
    // among the key reads.
    for (int n = 1; n <= last; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "S%04d.SCR", n);
        outcome.snapshots.push_back(fs::exists(e / name) ? ParseSnapshot(ReadFileBytes(e / name)) : std::nullopt);
    }
    // Runs are read from RUN1 upward and stop at the first missing .TAI file.
    for (int n = 1; fs::exists(e / ("RUN" + std::to_string(n) + ".TAI")); ++n) {
        std::string base = "RUN" + std::to_string(n);
        PlayerRun run;
        run.tail = ReadFileBytes(e / (base + ".TAI"));
        if (fs::exists(e / (base + ".BAK"))) run.response = ReadFileBytes(e / (base + ".BAK"));
        if (fs::exists(e / (base + ".SCR"))) run.screen = ParseSnapshot(ReadFileBytes(e / (base + ".SCR")));
        if (fs::exists(e / (base + ".MEM"))) run.freeBytes = std::stol("0" + ReadFileBytes(e / (base + ".MEM")));
        outcome.runs.push_back(run);
    }
    if (fs::exists(e / "FINAL.SCR")) outcome.finalScreen = ParseSnapshot(ReadFileBytes(e / "FINAL.SCR"));
    outcome.vectorsBefore = ParseVectors(ReadFileBytes(e / "BEFORE.VEC"));
    outcome.vectorsAfter = ParseVectors(ReadFileBytes(e / "AFTER.VEC"));
    return outcome;
}

bool DosBoxAvailable(std::string* why) {
    std::string missing;
    // Every missing item is collected, each with a leading blank. For example, a machine without
    // dosbox reports "missing: dosbox".
    for (const char* file : {DOS_LAUNCHER_PATH, DOS_LAUNCHER_MAP})
        if (!fs::exists(file)) missing += std::string(" ") + file;
    for (const char* program :
         {"KEYS.COM", "RUNNER.COM", "CLOCK.COM", "CURSOR.COM", "PLAYER.COM", "SCREEN.COM", "VECTORS.COM"})
        if (!fs::exists(std::string(DOS_PROGRAMS_DIR) + "/" + program)) missing += std::string(" ") + program;
    // The shell's command -v succeeds only when dosbox is found on PATH.
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) missing += " dosbox";
    if (why) *why = missing.empty() ? "" : "missing:" + missing;
    return missing.empty();
}

std::string LauncherImage() { return ReadFileBytes(DOS_LAUNCHER_PATH); }

std::optional<size_t> LauncherImageOffset(const std::string& name) {
    // A symbol's line in the map: blanks, its address in hexadecimal, blanks, its name.
    std::ifstream map(DOS_LAUNCHER_MAP);
    std::string line;
    while (std::getline(map, line)) {
        std::istringstream fields(line);
        std::string address, symbol, more;
        // Only lines of exactly two fields qualify.
        if (!(fields >> address >> symbol) || fields >> more) continue;
        if (symbol != name || address.rfind("0x", 0) != 0) continue;
        // The first matching line decides the result. For example, an address 0x0234 gives image
        // offset 0x134, and an address below 0x100 gives nullopt.
        size_t at = std::stoul(address, nullptr, 16);
        if (at < 0x100) return std::nullopt;
        return at - 0x100;
    }
    return std::nullopt;
}

std::optional<size_t> LauncherSymbolValue(const std::string& name) {
    std::ifstream map(DOS_LAUNCHER_MAP);
    std::string line;
    while (std::getline(map, line)) {
        std::istringstream fields(line);
        std::string value, symbol, assign;
        // The line needs at least an address, the name and "=", and fields after these are
        // allowed. The first match is returned.
        if (!(fields >> value >> symbol >> assign) || symbol != name || assign != "=" || value.rfind("0x", 0) != 0)
            continue;
        return std::stoul(value, nullptr, 16);
    }
    return std::nullopt;
}

std::string SnapshotPicture(const Snapshot& s) {
    std::string picture = ScreenPicture([&s](int column, int row) {
        // Each cell is two bytes. For example, row 1, column 27 gives index (80 + 27) * 2 = 214:
        // byte 214 holds the character and byte 215 its attribute.
        size_t i = static_cast<size_t>(row * 80 + column) * 2;
        return PictureCell{Cp437ToUnicode[s.cells[i]], s.cells[i + 1]};
    });
    return picture + "mode " + std::to_string(s.mode) + ", cursor at (" + std::to_string(s.column) + ", " +
           std::to_string(s.row) + "), scan lines " + std::to_string(s.cursorStart) + "-" +
           std::to_string(s.cursorEnd) + "\n";
}

std::string SnapshotRow(const Snapshot& s, int row) {
    std::string text;
    // Only the character bytes are used, each mapped through the code page 437 table to UTF-8.
    // Attributes are ignored.
    for (int column = 0; column < 80; ++column) AppendUtf8(text, Cp437ToUnicode[s.cells[(row * 80 + column) * 2]]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace dos
