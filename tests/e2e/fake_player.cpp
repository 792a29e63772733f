// A fake demo player for end-to-end tests, copied into a test's demo
// directory as "QUENDRAL.00H". Each run appends a record of what it was
// handed to the log named by FAKE_PLAYER_LOG (format in demo_directory.h),
// then acts as told by the environment. Each action is looked up first as
// NAME_<run> (run 1, 2, ...) and then as NAME, so a test can aim it at one run:
//
//   FAKE_PLAYER_PRINT      text to write to standard output
//   FAKE_PLAYER_SCRIBBLE   1: write full lines from the top, move the cursor
//                          to the middle of the screen, write there in
//                          colours and leave those colours set
//   FAKE_PLAYER_WAIT_MS    milliseconds to wait
//   FAKE_PLAYER_WAIT_KEY   1: wait for a key and read it
//   FAKE_PLAYER_LEAVE_KEY  1: wait until a key is waiting, and leave it unread
//   FAKE_PLAYER_BAK_DIR    1: on the way out, replace QUENDRAL.BAK by a directory
//   FAKE_PLAYER_BAK_FIFO   1: on the way out, replace QUENDRAL.BAK by a FIFO
//   FAKE_PLAYER_EXIT       exit code (default 0)
//   FAKE_PLAYER_REPORT_ENV comma-separated names of variables to log
//
// The run number is kept in "<log>.count" beside the log.
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int runNumber = 1;

// The value of an action for this run, or null.
const char* Action(const char* name) {
    std::string perRun = std::string(name) + "_" + std::to_string(runNumber);
    if (const char* v = std::getenv(perRun.c_str())) return v;
    return std::getenv(name);
}

// The bytes of a regular file; false for anything else.
bool ReadWhole(const std::string& path, std::string& bytes) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return true;
}

// A field as "<name> <length> <bytes>\n", exact for any bytes.
void Field(std::string& out, const char* name, const std::string& bytes) {
    out += std::string(name) + " " + std::to_string(bytes.size()) + " " + bytes + "\n";
}

int NextRunNumber(const std::string& log) {
    std::string counter = log + ".count", text;
    int run = ReadWhole(counter, text) ? std::atoi(text.c_str()) + 1 : 1;
    std::ofstream(counter, std::ios::trunc) << run << "\n";
    return run;
}

void AppendRecord(const std::string& log, int argc, char** argv) {
    std::string record = "run " + std::to_string(runNumber) + "\n";
    record += "args " + std::to_string(argc) + "\n";
    for (int i = 0; i < argc; ++i) Field(record, "arg", argv[i]);
    char cwd[4096];
    Field(record, "cwd", getcwd(cwd, sizeof cwd) ? cwd : "?");
    // The response file is named by the argument after the "@".
    std::string response;
    bool found = false;
    for (int i = 1; i < argc && !found; ++i) {
        if (argv[i][0] == '@') found = ReadWhole(argv[i] + 1, response);
    }
    if (found) {
        Field(record, "response", response);
    } else {
        record += "response none\n";
    }
    termios modes{};
    bool tty = tcgetattr(0, &modes) == 0;
    record += "terminal " + std::to_string(tty) + " " + std::to_string(tty && (modes.c_lflag & ICANON)) + " " +
              std::to_string(tty && (modes.c_lflag & ECHO)) + "\n";
    if (const char* names = std::getenv("FAKE_PLAYER_REPORT_ENV")) {
        std::istringstream list(names);
        std::string name;
        while (std::getline(list, name, ',')) {
            const char* value = std::getenv(name.c_str());
            if (value) {
                Field(record, ("env " + name).c_str(), value);
            } else {
                record += "env " + name + " unset\n";
            }
        }
    }
    record += "end\n";
    std::ofstream(log, std::ios::binary | std::ios::app) << record;
}

// With the terminal in non-canonical mode (so one key counts), waits for a
// key; reads it or leaves it. The modes are put back at once, keeping the input.
void WaitForKey(bool take) {
    termios saved{};
    bool tty = tcgetattr(0, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &raw);
    }
    pollfd in{0, POLLIN, 0};
    while (poll(&in, 1, -1) < 0 && errno == EINTR) {
    }
    if (take) {
        char key;
        (void)!read(0, &key, 1);
    }
    if (tty) tcsetattr(0, TCSANOW, &saved);
}

}  // namespace

int main(int argc, char** argv) {
    const char* log = std::getenv("FAKE_PLAYER_LOG");
    if (log) {
        runNumber = NextRunNumber(log);
        AppendRecord(log, argc, argv);
    }
    if (const char* text = Action("FAKE_PLAYER_PRINT")) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    if (const char* v = Action("FAKE_PLAYER_SCRIBBLE"); v && std::strcmp(v, "1") == 0) {
        std::string screen;
        for (int line = 1; line <= 5; ++line)
            screen += "player line " + std::to_string(line) + std::string(66, '#') + "\r\n";
        screen += "\x1b[1;33;44m\x1b[13;30Hin the middle";
        std::fputs(screen.c_str(), stdout);
        std::fflush(stdout);
    }
    if (const char* ms = Action("FAKE_PLAYER_WAIT_MS")) usleep(static_cast<useconds_t>(std::atoi(ms)) * 1000);
    if (const char* v = Action("FAKE_PLAYER_WAIT_KEY"); v && std::strcmp(v, "1") == 0) WaitForKey(true);
    if (const char* v = Action("FAKE_PLAYER_LEAVE_KEY"); v && std::strcmp(v, "1") == 0) WaitForKey(false);
    if (const char* v = Action("FAKE_PLAYER_BAK_DIR"); v && std::strcmp(v, "1") == 0) {
        unlink("QUENDRAL.BAK");
        mkdir("QUENDRAL.BAK", 0755);
    }
    if (const char* v = Action("FAKE_PLAYER_BAK_FIFO"); v && std::strcmp(v, "1") == 0) {
        unlink("QUENDRAL.BAK");
        mkfifo("QUENDRAL.BAK", 0644);
    }
    const char* code = Action("FAKE_PLAYER_EXIT");
    return code ? std::atoi(code) : 0;
}
