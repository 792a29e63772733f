// Running a DOS program in DOSBox: which files are DOS programs, finding the
// emulator, the private directory with the configuration and the runner,
// and the lines the user is shown.
#include "dos_player.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "dosbox_cards.h"
#include "dosbox_config.h"
#include "posix_platform.h"
#include "text_buffer.h"

namespace {

// The private directories: "quendral-dosbox-PID-XXXXXX" in TMPDIR, PID the
// launcher's; a kept one holds a file "kept".
const char DirectoryPrefix[] = "quendral-dosbox-";

// How many runs went to DOSBox so far, and the lines saying where their
// directories were kept.
int Runs;
char KeptLines[4 * (PATH_MAX + 64)];

// Says why the program cannot run ("NAME is a DOS program, and " followed
// by the parts); a longer line is cut.
void KeepEndNote(DosRoute& route, const char* name, const char* a, const char* b = "", const char* c = "",
                 const char* d = "", const char* e = "") {
    TextBuffer(route.endNote).Add(name).Add(" is a DOS program, and ").Add(a).Add(b).Add(c).Add(d).Add(e);
}

bool IsSet(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != 0;
}

// An executable regular file.
bool IsExecutableFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

// `directory` and `name` joined into `path` (PATH_MAX bytes); false, with
// ENAMETOOLONG, when they do not fit.
bool JoinPath(char* path, const char* directory, const char* name) {
    TextBuffer joined(path, PATH_MAX);
    joined.Add(directory).Add(name);
    if (joined.Cut()) errno = ENAMETOOLONG;
    return !joined.Cut();
}

// The command as a path (PATH_MAX bytes): taken as it is when it holds a
// slash, else searched along PATH.
bool FindCommand(const char* command, char* path) {
    if (strchr(command, '/') != nullptr) return JoinPath(path, command, "") && IsExecutableFile(path);
    const char* search = getenv("PATH");
    const char* start = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const char* end = strchrnul(start, ':');
        if (end != start) {
            TextBuffer joined(path, PATH_MAX);
            joined.Add(start, static_cast<size_t>(end - start)).Add("/").Add(command);
            if (!joined.Cut() && IsExecutableFile(path)) return true;
        }
        if (*end == 0) return false;
        start = end + 1;
    }
}

// A path that can stand unquoted in DOSBox's mount command.
bool PlainPath(const char* path) {
    if (path[0] != '/') return false;
    for (; *path != 0; ++path) {
        char c = *path;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("/._+-", c)))
            return false;
    }
    return true;
}

// TMPDIR when usable (absolute, plain, a directory, not the current one), else /tmp.
const char* TemporaryBase(const char* current) {
    const char* value = getenv("TMPDIR");
    if (value == nullptr || !PlainPath(value)) return "/tmp";
    char resolved[PATH_MAX];
    struct stat info;
    if (realpath(value, resolved) == nullptr || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) return "/tmp";
    if (strcmp(current, resolved) == 0) return "/tmp";
    return value;
}

// Writes the bytes to a new file of the private directory.
bool WriteNewFile(const char* path, const void* bytes, size_t size) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (!WriteAll(fd, bytes, size)) {
        int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    return close(fd) == 0;
}

// The sound choice in the response file the tail names ("@NAME"), as far as
// its first 64 KiB hold it; false when there is none.
bool ReadResponseChoice(const char* tail, SoundChoice& choice) {
    if (tail[0] != '@') return false;
    char wanted[256];
    char found[256];
    size_t length = strcspn(tail + 1, " ");
    if (length == 0 || length > 255) return false;
    TextBuffer(wanted).Add(tail + 1, length);
    if (!FindFileName(wanted, found)) return false;
    FILE* file = fopen(found, "rb");
    if (file == nullptr) return false;
    char bytes[65536];
    size_t size = 0, count;
    while (size < sizeof bytes && (count = fread(bytes + size, 1, sizeof bytes - size, file)) > 0) size += count;
    fclose(file);
    return ReadSoundChoice(bytes, size, choice);
}

// The program's name as DOS sees it: upper case, backslashes.
void DosName(const char* name, char* dos) {
    for (; *name != 0; ++name, ++dos) {
        char c = *name;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        *dos = c == '/' ? '\\' : c;
    }
    *dos = 0;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    remove(path);
    return 0;
}

// Removes the directory and what is in it; links are removed, never followed.
void RemoveTree(const char* directory) { nftw(directory, RemoveEntry, 8, FTW_DEPTH | FTW_PHYS); }

// Makes the private directory with the runner and the link to the current
// directory; when it cannot, the line for the end says why.
bool MakePrivateDirectory(DosRoute& route, const char* name, const char* current, const unsigned char* runner,
                          size_t runnerSize) {
    const char* base = TemporaryBase(current);
    TextBuffer pattern(route.directory, PATH_MAX);
    pattern.Add(base).Add("/").Add(DirectoryPrefix).AddDecimal(static_cast<unsigned>(getpid())).Add("-XXXXXX");
    if (pattern.Cut()) errno = ENAMETOOLONG;
    if (pattern.Cut() || mkdtemp(route.directory) == nullptr) {
        KeepEndNote(route, name, "DOSBox cannot start: no private directory could be made in ", base, ": ",
                    strerror(errno));
        route.directory[0] = 0;
        return false;
    }
    char path[PATH_MAX];
    bool made = JoinPath(path, route.directory, "/c") && symlink(current, path) == 0 &&
                JoinPath(path, route.directory, "/d") && mkdir(path, 0700) == 0 &&
                JoinPath(path, route.directory, "/d/RUN.COM") && WriteNewFile(path, runner, runnerSize);
    if (!made) {
        KeepEndNote(route, name, "DOSBox cannot start: no files in ", route.directory, ": ", strerror(errno));
        RemoveTree(route.directory);
        return false;
    }
    return true;
}

// The emulator's path (PATH_MAX bytes), or why there is none: a line for
// `name` when DOSBox cannot run it here.
const char* FindEmulator(const char* name, char* file, char* line, size_t size) {
    const char* chosen = getenv("QUENDRAL_DOSBOX");
    const bool ownCommand = chosen != nullptr && chosen[0] != 0;
    TextBuffer said(line, size);
    said.Add(name).Add(" is a DOS program, and ");
    if (!FindCommand(ownCommand ? chosen : "dosbox", file)) {
        if (ownCommand)
            said.Add("QUENDRAL_DOSBOX names no program: ").Add(chosen).Add(".");
        else
            said.Add("dosbox is not on PATH: install DOSBox (apt-get install dosbox).");
        return line;
    }
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER")) {
        said.Add("DOSBox needs a display: DISPLAY or WAYLAND_DISPLAY is not set.");
        return line;
    }
    return nullptr;
}

// Runs `emulator -version` and reads what it prints (at most `size` - 1
// bytes, for at most two seconds); false when nothing could be read.
bool ReadEmulatorVersion(const char* emulator, char* text, size_t size) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // away from the terminal's Ctrl-C
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(emulator, emulator, "-version", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    size_t length = 0;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (child > 0 && length + 1 < size) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long left = 2000 - (now.tv_sec - start.tv_sec) * 1000 - (now.tv_nsec - start.tv_nsec) / 1000000;
        pollfd watched{pipeEnds[0], POLLIN, 0};
        if (left <= 0 || (poll(&watched, 1, static_cast<int>(left)) < 0 && errno != EINTR)) break;
        ssize_t count = read(pipeEnds[0], text + length, size - 1 - length);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        length += static_cast<size_t>(count);
    }
    close(pipeEnds[0]);
    text[length] = 0;
    if (child > 0) {
        kill(child, SIGKILL);  // one that does not end by itself
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return length != 0;
}

// The user's primary DOSBox configuration (PATH_MAX bytes): the file DOSBox
// itself reads without "-conf", "$HOME/.dosbox/dosbox-VERSION.conf", with
// the version the emulator reports ("DOSBox version VERSION, ..."). It is
// only looked for: "dosbox -printconf" would create it. False when there is none.
bool FindUserConfiguration(const char* emulator, char* path) {
    const char* home = getenv("HOME");
    char said[512];
    if (home == nullptr || home[0] != '/' || !ReadEmulatorVersion(emulator, said, sizeof said)) return false;
    const char* version = strstr(said, "version ");
    if (version == nullptr) return false;
    version += 8;
    size_t length = strspn(version, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_");
    if (length == 0 || version[length] != ',') return false;
    TextBuffer joined(path, PATH_MAX);
    joined.Add(home).Add("/.dosbox/dosbox-").Add(version, length).Add(".conf");
    struct stat info;
    return !joined.Cut() && stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, R_OK) == 0;
}

// Removes the private directories in `base` that a launcher no longer
// running left (killed outright); kept ones, other users' and those of
// running launchers stay.
void RemoveStaleDirectories(const char* base) {
    DIR* directory = opendir(base);
    if (directory == nullptr) return;
    const size_t prefixLength = strlen(DirectoryPrefix);
    while (dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (strncmp(name, DirectoryPrefix, prefixLength) != 0) continue;
        const char* digits = name + prefixLength;
        size_t count = strspn(digits, "0123456789");
        if (count == 0 || count > 9 || digits[count] != '-' || strlen(digits + count + 1) != 6) continue;
        pid_t owner = static_cast<pid_t>(atol(digits));
        if (owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
        char path[PATH_MAX], kept[PATH_MAX];
        struct stat info;
        TextBuffer joined(path, PATH_MAX);
        joined.Add(base).Add("/").Add(name);
        if (joined.Cut() || !JoinPath(kept, path, "/kept")) continue;
        if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) continue;
        if (access(kept, F_OK) == 0) continue;
        RemoveTree(path);
    }
    closedir(directory);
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

    if (FindEmulator(name, route.file, route.endNote, sizeof route.endNote) != nullptr) return false;

    // The name and tail have fewer than 256 characters; the runner takes fewer.
    char current[PATH_MAX];
    char dosName[256];
    unsigned char runner[2048];
    size_t runnerSize = 0;
    if (strlen(name) < sizeof dosName) {
        DosName(name, dosName);
        runnerSize = FilledRunner(dosName, tail, runner, sizeof runner);
    }
    if (getcwd(current, sizeof current) == nullptr || runnerSize == 0) {
        KeepEndNote(route, name, "its directory, name or tail cannot be handed to DOSBox.");
        return false;
    }

    SoundChoice choice;
    EmulatedSound sound;
    const char* ultrasound = getenv("ULTRASND");
    if (ReadResponseChoice(tail, choice))
        sound = MapSoundChoice(choice, ultrasound != nullptr ? UltrasoundDma(ultrasound) : -1);
    // ULTRASND and BLASTER are DOSBox's own, from the card it emulates.

    if (!MakePrivateDirectory(route, name, current, runner, runnerSize)) return false;
    char configuration[1024];
    bool made =
        DosboxConfiguration(sound.sections, IsSet("QUENDRAL_DOSBOX_KEEP"), configuration, sizeof configuration) &&
        MountCommand('c', route.directory, route.mountC, sizeof route.mountC) &&
        MountCommand('d', route.directory, route.mountD, sizeof route.mountD);
    if (!made || !JoinPath(route.configuration, route.directory, "/dosbox.conf") ||
        !WriteNewFile(route.configuration, configuration, strlen(configuration))) {
        KeepEndNote(route, name, "DOSBox cannot start: no configuration in ", route.directory, ": ", strerror(errno));
        RemoveTree(route.directory);
        return false;
    }

    TextBuffer(route.name).Add(name);
    TextBuffer(route.line).Add(sound.note);
    TextBuffer(route.running).Add(name).Add(" runs in DOSBox's window; closing it or Ctrl-C here stops the demo.");
    // The user's settings, ours on top; no autoexec but our commands.
    char** argument = route.arguments;
    *argument++ = route.file;
    if (FindUserConfiguration(route.file, route.userConfiguration)) {
        *argument++ = const_cast<char*>("-conf");
        *argument++ = route.userConfiguration;
    }
    *argument++ = const_cast<char*>("-conf");
    *argument++ = route.configuration;
    *argument++ = const_cast<char*>("-noautoexec");
    char* const commands[] = {route.mountC,
                              route.mountD,
                              const_cast<char*>("c:"),
                              const_cast<char*>("cd \\"),
                              const_cast<char*>("d:\\RUN.COM"),
                              const_cast<char*>("exit")};
    for (char* command : commands) {
        *argument++ = const_cast<char*>("-c");
        *argument++ = command;
    }
    *argument = nullptr;
    ++Runs;
    route.active = true;
    return true;
}

// Standard input, output and error on /dev/null.
void QuietDosChild() {
    int fd = open("/dev/null", O_RDWR);
    if (fd < 0) return;
    dup2(fd, STDIN_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    if (fd > STDERR_FILENO) close(fd);
}

// The runner's report D:\PLAYER.END: "1" a key waiting, "0" none; no file, no end.
DosPlayerEnd ReadDosPlayerEnd(const DosRoute& route) {
    char path[PATH_MAX];
    char report = 0;
    int fd = JoinPath(path, route.directory, "/d/PLAYER.END") ? open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
    if (fd < 0) return DosPlayerEnd::NotReturned;
    ssize_t count;
    while ((count = read(fd, &report, 1)) < 0 && errno == EINTR) {
    }
    close(fd);
    return count == 1 && report == '1' ? DosPlayerEnd::ReturnedWithKey : DosPlayerEnd::Returned;
}

// Before the setup screen: stale directories removed, the player checked.
const char* PrepareDosPlayer(const char* name) {
    char current[PATH_MAX];
    if (getcwd(current, sizeof current) != nullptr) RemoveStaleDirectories(TemporaryBase(current));
    char found[256];
    if (IsSet("QUENDRAL_DOSBOX_OFF") || !FindFileName(name, found)) return nullptr;
    char program[260];
    TextBuffer(program).Add(strchr(found, '/') != nullptr ? "" : "./").Add(found);
    if (!IsDosProgram(program)) return nullptr;
    static char line[PATH_MAX + 128];
    char file[PATH_MAX];
    return FindEmulator(found, file, line, sizeof line);
}

// Removes the private directory unless it is to be kept; a kept one is
// marked (so that no later start removes it) and named for the end.
void FinishDosRoute(DosRoute& route) {
    if (route.directory[0] != 0) {
        if (!IsSet("QUENDRAL_DOSBOX_KEEP")) {
            RemoveTree(route.directory);
        } else {
            char path[PATH_MAX];
            if (JoinPath(path, route.directory, "/kept")) WriteNewFile(path, "", 0);
            TextBuffer added(KeptLines + strlen(KeptLines), sizeof KeptLines - strlen(KeptLines));
            added.Add(route.name).Add(" run ").AddDecimal(static_cast<unsigned>(Runs)).Add(": DOSBox's files kept in ");
            added.Add(route.directory).Add("\n");
        }
    }
    route = DosRoute();
}

const char* KeptDosDirectories() { return KeptLines; }
