// Running a DOS program in DOSBox: which files are DOS programs, finding the
// emulator, the private directory with the configuration and the runner,
// and the lines the user is shown.
#include "dos_player.h"

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dosbox_cards.h"
#include "dosbox_config.h"
#include "posix_files.h"
#include "terminal.h"

namespace {

// The line kept for the user's own screen after the end; printed once.
std::string EndNote;

// Prints the kept line on standard error once the terminal is given back.
void PrintEndNote() {
    RestoreTerminal();
    if (EndNote.empty()) return;
    fprintf(stderr, "%s\n", EndNote.c_str());
    EndNote.clear();
}

// Keeps the first such line of the run for the end, and shows the screen as
// it stands, as a player run would have.
void KeepEndNote(const std::string& line) {
    static bool registered = false;
    PushScreen();
    if (!EndNote.empty()) return;
    EndNote = line;
    if (!registered) atexit(PrintEndNote);
    registered = true;
}

bool IsSet(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != 0;
}

// An executable regular file.
bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The command as a path: taken as it is when it holds a slash, else searched along PATH.
bool FindCommand(const std::string& command, std::string& path) {
    if (command.find('/') != std::string::npos) {
        path = command;
        return IsExecutableFile(path);
    }
    const char* search = getenv("PATH");
    std::string directories = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string directory = directories.substr(start, end - start);
        if (!directory.empty()) {
            path = directory + "/" + command;
            if (IsExecutableFile(path)) return true;
        }
        start = end + 1;
    }
    return false;
}

// A path that can stand unquoted in DOSBox's mount command.
bool PlainPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    for (char c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("/._+-", c)))
            return false;
    return true;
}

// TMPDIR when usable (absolute, plain, a directory, not the current one), else /tmp.
std::string TemporaryBase(const std::string& current) {
    const char* value = getenv("TMPDIR");
    if (value == nullptr || !PlainPath(value)) return "/tmp";
    char resolved[PATH_MAX];
    struct stat info;
    if (realpath(value, resolved) == nullptr || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) return "/tmp";
    if (current == resolved) return "/tmp";
    return value;
}

// Writes the bytes to a new file of the private directory.
bool WriteNewFile(const std::string& path, const void* bytes, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            close(fd);
            return false;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
    return close(fd) == 0;
}

// The bytes of the response file the tail names ("@NAME"), or empty.
std::string ReadResponseFile(const char* tail) {
    if (tail[0] != '@') return {};
    std::string wanted(tail + 1, strcspn(tail + 1, " "));
    char found[256];
    if (wanted.empty() || wanted.size() > 255 || !FindFileName(wanted.c_str(), found)) return {};
    FILE* file = fopen(found, "rb");
    if (file == nullptr) return {};
    std::string bytes;
    char buffer[4096];
    size_t count;
    while (bytes.size() < 65536 && (count = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    fclose(file);
    return bytes;
}

// The program's name as DOS sees it: upper case, backslashes.
std::string DosName(const char* name) {
    std::string dos = name;
    for (char& c : dos) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return dos;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    remove(path);
    return 0;
}

// Removes the directory and what is in it; links are removed, never followed.
void RemoveTree(const std::string& directory) { nftw(directory.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS); }

// Makes the private directory with the runner and the link to the current directory.
bool MakePrivateDirectory(DosRoute& route, const std::string& current, const std::vector<unsigned char>& runner,
                          std::string& failure) {
    std::string pattern = TemporaryBase(current) + "/quendral-dosbox-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) == nullptr) {
        failure =
            "no private directory could be made in " + pattern.substr(0, pattern.rfind('/')) + ": " + strerror(errno);
        return false;
    }
    route.directory = buffer.data();
    route.configuration = route.directory + "/dosbox.conf";
    bool made = symlink(current.c_str(), (route.directory + "/c").c_str()) == 0 &&
                mkdir((route.directory + "/d").c_str(), 0700) == 0 &&
                WriteNewFile(route.directory + "/d/RUN.COM", runner.data(), runner.size());
    if (!made) {
        failure = "no files in " + route.directory + ": " + strerror(errno);
        RemoveTree(route.directory);
        return false;
    }
    return true;
}

}  // namespace

// A regular file that is neither ELF nor a "#!" script, and not empty.
bool IsDosProgram(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    unsigned char start[4] = {};
    ssize_t count = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while ((count = read(fd, start, sizeof start)) < 0 && errno == EINTR) {
        }
    }
    close(fd);
    if (count <= 0) return false;
    const unsigned char elf[4] = {0x7f, 'E', 'L', 'F'};
    if (count >= 4 && memcmp(start, elf, sizeof elf) == 0) return false;
    if (count >= 2 && start[0] == '#' && start[1] == '!') return false;
    return true;
}

// Sets the emulator up for a DOS program, or says why it cannot run.
bool PrepareDosRoute(const char* program, const char* name, const char* tail, DosRoute& route) {
    route = DosRoute();
    if (IsSet("QUENDRAL_DOSBOX_OFF") || !IsDosProgram(program)) return true;

    const std::string dosProgram = std::string(name) + " is a DOS program, and ";
    const char* chosen = getenv("QUENDRAL_DOSBOX");
    const bool ownCommand = chosen != nullptr && chosen[0] != 0;
    const std::string command = ownCommand ? chosen : "dosbox";
    if (!FindCommand(command, route.file)) {
        KeepEndNote(dosProgram + (ownCommand ? "QUENDRAL_DOSBOX names no program: " + command + "."
                                             : "dosbox is not on PATH: install DOSBox."));
        return false;
    }
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER")) {
        KeepEndNote(dosProgram + "DOSBox needs DISPLAY or WAYLAND_DISPLAY.");
        return false;
    }

    char current[PATH_MAX];
    std::vector<unsigned char> runner = FilledRunner(DosName(name), tail);
    if (getcwd(current, sizeof current) == nullptr || runner.empty()) {
        KeepEndNote(dosProgram + "its directory, name or tail cannot be handed to DOSBox.");
        return false;
    }

    SoundChoice choice;
    EmulatedSound sound;
    const char* ultrasound = getenv("ULTRASND");
    if (ReadSoundChoice(ReadResponseFile(tail), choice))
        sound = MapSoundChoice(choice, ultrasound != nullptr ? UltrasoundDma(ultrasound) : -1);
    // A value the DOS shell would act on is not passed: DOSBox then sets its own.
    std::string passed = ultrasound != nullptr && PlainDosText(ultrasound) ? ultrasound : "";

    std::string failure;
    if (!MakePrivateDirectory(route, current, runner, failure)) {
        KeepEndNote(dosProgram + "DOSBox cannot start: " + failure);
        return false;
    }
    std::string configuration = DosboxConfiguration(sound.sections, route.directory, passed);
    if (!WriteNewFile(route.configuration, configuration.data(), configuration.size())) {
        KeepEndNote(dosProgram + "DOSBox cannot start: no configuration in " + route.directory + ": " +
                    strerror(errno));
        RemoveTree(route.directory);
        return false;
    }

    if (!sound.note.empty()) ConsoleWriteLine(sound.note.c_str());
    route.arguments[0] = route.file.data();
    route.arguments[1] = const_cast<char*>("-conf");
    route.arguments[2] = route.configuration.data();
    route.arguments[3] = nullptr;
    route.active = true;
    return true;
}

// Standard output and error to /dev/null; only calls that are safe after fork.
void QuietDosChild() {
    int fd = open("/dev/null", O_WRONLY);
    if (fd < 0) return;
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    if (fd > STDERR_FILENO) close(fd);
}

// Removes the private directory unless it is to be kept.
void FinishDosRoute(DosRoute& route) {
    if (!route.directory.empty() && !IsSet("QUENDRAL_DOSBOX_KEEP")) RemoveTree(route.directory);
    route = DosRoute();
}
