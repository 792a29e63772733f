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
#include "posix_platform.h"
#include "text_buffer.h"

namespace {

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
    if (!JoinPath(route.directory, base, "/quendral-dosbox-XXXXXX") || mkdtemp(route.directory) == nullptr) {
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

    const char* chosen = getenv("QUENDRAL_DOSBOX");
    const bool ownCommand = chosen != nullptr && chosen[0] != 0;
    if (!FindCommand(ownCommand ? chosen : "dosbox", route.file)) {
        if (ownCommand)
            KeepEndNote(route, name, "QUENDRAL_DOSBOX names no program: ", chosen, ".");
        else
            KeepEndNote(route, name, "dosbox is not on PATH: install DOSBox.");
        return false;
    }
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER")) {
        KeepEndNote(route, name, "DOSBox needs DISPLAY or WAYLAND_DISPLAY.");
        return false;
    }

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
    // A value the DOS shell would act on is not passed: DOSBox then sets its own.
    const char* passed = ultrasound != nullptr && PlainDosText(ultrasound) ? ultrasound : "";

    if (!MakePrivateDirectory(route, name, current, runner, runnerSize)) return false;
    // Room for both mounts of the private directory, the sound sections and
    // an ULTRASND of some thousand characters; a longer one is refused.
    char configuration[3 * PATH_MAX];
    if (!DosboxConfiguration(sound.sections, route.directory, passed, configuration, sizeof configuration)) {
        KeepEndNote(route, name, "DOSBox cannot start: ULTRASND is too long.");
        RemoveTree(route.directory);
        return false;
    }
    if (!JoinPath(route.configuration, route.directory, "/dosbox.conf") ||
        !WriteNewFile(route.configuration, configuration, strlen(configuration))) {
        KeepEndNote(route, name, "DOSBox cannot start: no configuration in ", route.directory, ": ", strerror(errno));
        RemoveTree(route.directory);
        return false;
    }

    TextBuffer(route.line).Add(sound.note);
    route.arguments[0] = route.file;
    route.arguments[1] = const_cast<char*>("-conf");
    route.arguments[2] = route.configuration;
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
    if (route.directory[0] != 0 && !IsSet("QUENDRAL_DOSBOX_KEEP")) RemoveTree(route.directory);
    route = DosRoute();
}
