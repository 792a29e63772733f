// The pseudo-terminal, the stand-in shell and the output pump of a
// TerminalSession. The screen side (cells, text, pictures) is in
// terminal_screen.cpp.
#include "terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// The process's own environment is copied from here as the base of the program's environment.
extern char** environ;

namespace e2e {

namespace {

// What the stand-in shell reports about the program.
enum RecordKind : int { RecordStarted, RecordStopped, RecordContinued, RecordEnded, RecordForkFailed };

// One record goes through the status pipe per event. Only RecordEnded fills the CPU and memory
// fields, and for RecordForkFailed, `status` holds errno. A record is smaller than PIPE_BUF, so
// each write of one is atomic.
struct StatusRecord {
    int kind;
    pid_t pid;
    int status;
    long cpuMicroseconds;
    long maxResidentKiB;
};

// Retries on EINTR and loops over partial writes. On any other error, or a zero-byte write, it
// gives up without a report.
void WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// For example, 1 s and 250000 µs gives 1250000.
long Microseconds(const timeval& t) { return t.tv_sec * 1000000L + t.tv_usec; }

// The program itself, in the forked child of the stand-in shell: its own
// process group in the foreground, default signals, the chosen streams.
[[noreturn]] void ExecProgram(int slave, int stdoutFd, int stderrFd, int errorPipe, const std::string& directory,
                              char* const* argv, char* const* envp) {
    // With its own group in the terminal's foreground, the terminal's job-control signals reach
    // the program rather than the shell. tcsetpgrp from a background group works here because
    // SIGTTOU is still ignored, inherited from the shell, until the next line resets every signal.
    setpgid(0, 0);
    tcsetpgrp(slave, getpid());
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // Clears any signal mask inherited from the test process.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(slave, 0);
    dup2(stdoutFd >= 0 ? stdoutFd : slave, 1);
    dup2(stderrFd >= 0 ? stderrFd : slave, 2);
    // Descriptors 3 and above are only marked close-on-exec rather than closed now. The error pipe
    // therefore stays open for the report below if exec fails, and is closed by a successful exec.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    int error = 0;
    if (!directory.empty() && chdir(directory.c_str()) != 0) {
        error = errno;
    } else {
        execvpe(argv[0], argv, envp);
        error = errno;
    }
    // Only errno travels back, either from chdir or from execvpe. Start reads it as the reason and
    // shows it with strerror.
    WriteAll(errorPipe, &error, sizeof error);
    _exit(127);
}

// The stand-in shell: leader of the terminal's session, parent of the
// program, reporting every stop, continue and the end through `statusPipe`.
[[noreturn]] void RunShell(int slave, int stdoutFd, int stderrFd, int statusPipe, int errorPipe,
                           const std::string& directory, char* const* argv, char* const* envp) {
    // A new session with the terminal side as its controlling terminal, so the program's
    // foreground group belongs to this pty.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    signal(SIGTTOU, SIG_IGN);  // the program takes the foreground from a background group
    pid_t pid = fork();
    if (pid == 0) ExecProgram(slave, stdoutFd, stderrFd, errorPipe, directory, argv, envp);
    StatusRecord record{};
    if (pid < 0) {
        record.kind = RecordForkFailed;
        record.status = errno;
        WriteAll(statusPipe, &record, sizeof record);
        _exit(1);
    }
    // Both parent and child set the group, so it is in place whichever of them runs first.
    setpgid(pid, pid);
    // After this close, only the program holds the write end of the error pipe, so Start sees
    // end-of-file exactly when exec succeeds.
    close(errorPipe);
    if (stdoutFd >= 0) close(stdoutFd);  // so the pipes end when the program's side closes
    if (stderrFd >= 0) close(stderrFd);
    record.kind = RecordStarted;
    record.pid = pid;
    WriteAll(statusPipe, &record, sizeof record);
    while (true) {
        int status = 0;
        rusage usage{};
        // WUNTRACED and WCONTINUED make stops and continues reportable as well as the end.
        pid_t r = wait4(pid, &status, WUNTRACED | WCONTINUED, &usage);
        if (r < 0 && errno == EINTR) continue;
        // Leaving without a record makes the test side see end-of-file and mark the program ended
        // with an unknown status.
        if (r < 0) _exit(1);
        record = StatusRecord{};
        record.pid = pid;
        record.status = status;
        if (WIFSTOPPED(status)) {
            record.kind = RecordStopped;
        } else if (WIFCONTINUED(status)) {
            record.kind = RecordContinued;
        } else {
            record.kind = RecordEnded;
            record.cpuMicroseconds = Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime);
            record.maxResidentKiB = usage.ru_maxrss;
        }
        WriteAll(statusPipe, &record, sizeof record);
        // The shell ends right after reporting the end, which lets ReadStatusRecords reap it
        // straight away.
        if (record.kind == RecordEnded) _exit(0);
    }
}

// For example, 5000 ms at scale 3 becomes 15000 ms.
int ScaledMs(int ms) { return ms * TimeoutScale(); }

// Gives the milliseconds left as a poll timeout, clamped to 0 once the deadline has passed.
int MsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

std::string Describe(const ExitStatus& status) {
    if (status.exited) return "exited with code " + std::to_string(status.code);
    if (status.signaled) return std::string("killed by signal ") + strsignal(status.signal);
    return "unknown";
}

// The environment for the program: ours, the defaults, then the launch's changes.
std::vector<std::string> BuildEnvironment(const EnvironmentChanges& changes, const std::string& sanitizerDirectory) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        size_t eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    EnvironmentChanges all = DefaultEnvironment();
    // Sanitizer logs go into this session's own directory, where SanitizerReports collects them. A
    // launch can still override these options.
    all["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0:log_path=" + sanitizerDirectory + "/asan";
    all["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:log_path=" + sanitizerDirectory + "/ubsan";
    for (const auto& [name, value] : changes) all[name] = value;
    for (const auto& [name, value] : all) {
        if (value) {
            env[name] = *value;
        } else {
            env.erase(name);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : env) result.push_back(name + "=" + value);
    return result;
}

// The pointers point into `strings`, which must stay alive and unchanged until exec. The final
// nullptr ends the list as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Safe to call twice: the descriptor is set to -1 after closing, and -1 is skipped.
void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

EnvironmentChanges DefaultEnvironment() {
    // Entries with nullopt remove a variable that the test process itself may have set.
    return {
        {"TERM", "xterm"},         {"LC_ALL", "C.UTF-8"},      {"LANG", "C.UTF-8"},        {"LINES", std::nullopt},
        {"COLUMNS", std::nullopt}, {"ESCDELAY", std::nullopt}, {"NO_COLOR", std::nullopt}, {"ULTRASND", std::nullopt},
    };
}

// A positive E2E_TIMEOUT_SCALE wins. Zero, a negative or a non-numeric value falls back to 3 in
// sanitizer builds and 1 otherwise.
int TimeoutScale() {
    if (const char* s = std::getenv("E2E_TIMEOUT_SCALE")) {
        int n = std::atoi(s);
        if (n > 0) return n;
    }
#ifdef QUENDRAL_SANITIZE
    return 3;
#else
    return 1;
#endif
}

TerminalSession::TerminalSession() = default;

TerminalSession::~TerminalSession() {
    // The program is killed before the logs are read, so it cannot write more reports after they
    // have been read. The directory is removed last.
    KillAll();
    std::string reports = SanitizerReports();
    if (!reports.empty()) ADD_FAILURE() << "sanitizer reports of the program:\n" << reports;
    CloseFd(master_);
    CloseFd(slave_);
    CloseFd(status_);
    CloseFd(stdoutPipe_);
    CloseFd(stderrPipe_);
    if (vt_) vterm_free(vt_);
    if (!sanitizerDirectory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(sanitizerDirectory_, ignored);
    }
}

bool TerminalSession::Start(const Launch& launch) {
    // A session runs one program. started_ is set before any step can fail, so even a failed Start
    // cannot be repeated.
    if (started_) {
        ADD_FAILURE() << "a TerminalSession starts one program";
        return false;
    }
    started_ = true;
    rows_ = launch.rows;
    columns_ = launch.columns;

    // The emulator gets the launch's size, as does the pty's window size further down.
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, OnOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    // The callbacks are static and shared by all sessions. Each session passes itself as the user
    // pointer, and only settermprop is filled in.
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) { return OnTermProp(prop, value, user); };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);

    char pattern[] = "/tmp/quendral-e2e-sanitizer-XXXXXX";
    // mkdtemp rewrites the X's of `pattern` in place, which gives the directory's name.
    if (!mkdtemp(pattern)) {
        ADD_FAILURE() << "mkdtemp: " << strerror(errno);
        return false;
    }
    sanitizerDirectory_ = pattern;

    // O_NOCTTY keeps the test process from taking the pty as its own controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        ADD_FAILURE() << "cannot open a pseudo-terminal: " << strerror(errno);
        return false;
    }
    const char* slaveName = ptsname(master_);
    // The terminal side is kept open in the test process as well, so TerminalModeDifference can
    // read its modes later.
    slave_ = slaveName ? open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave_ < 0) {
        ADD_FAILURE() << "cannot open the terminal side: " << strerror(errno);
        return false;
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    ioctl(master_, TIOCSWINSZ, &size);
    // The snapshot is taken before the program can change any mode, and CheckTerminalRestored
    // compares against it.
    tcgetattr(slave_, &modesBefore_);
    // A non-blocking master lets PumpOnce and FlushInput stop at EAGAIN instead of blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    int statusPipe[2], errorPipe[2], outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    // The stdout and stderr pipes are made only on request. Otherwise their ends stay -1 and
    // ExecProgram uses the terminal side for those streams.
    if (pipe2(statusPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0 ||
        (launch.stdoutToPipe && pipe2(outPipe, O_CLOEXEC) != 0) ||
        (launch.stderrToPipe && pipe2(errPipe, O_CLOEXEC) != 0)) {
        ADD_FAILURE() << "pipe: " << strerror(errno);
        return false;
    }

    // argv[0] is the program, which execvpe searches for through PATH when it has no slash.
    std::vector<std::string> args{launch.program};
    args.insert(args.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> env = BuildEnvironment(launch.environment, sanitizerDirectory_);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    lastActivity_ = Clock::now();
    shell_ = fork();
    if (shell_ == 0) {
        RunShell(slave_, outPipe[1], errPipe[1], statusPipe[1], errorPipe[1], launch.directory, argv.data(),
                 envp.data());
    }
    // The write ends are closed here, so end-of-file arrives once the child side closes them.
    close(statusPipe[1]);
    close(errorPipe[1]);
    if (outPipe[1] >= 0) close(outPipe[1]);
    if (errPipe[1] >= 0) close(errPipe[1]);
    status_ = statusPipe[0];
    stdoutPipe_ = outPipe[0];
    stderrPipe_ = errPipe[0];
    if (stdoutPipe_ >= 0) fcntl(stdoutPipe_, F_SETFL, O_NONBLOCK);
    if (stderrPipe_ >= 0) fcntl(stderrPipe_, F_SETFL, O_NONBLOCK);
    // The fork result is checked only after the descriptors above are stored, so the destructor
    // closes them.
    if (shell_ < 0) {
        close(errorPipe[0]);
        ADD_FAILURE() << "fork: " << strerror(errno);
        return false;
    }

    // The program's pid comes first; then the exec either closes the error pipe or reports why it failed.
    StatusRecord record{};
    // status_ is still blocking here, so one read after poll gets the whole first record.
    pollfd wait{status_, POLLIN, 0};
    if (poll(&wait, 1, ScaledMs(10000)) != 1 || read(status_, &record, sizeof record) != sizeof record ||
        record.kind != RecordStarted) {
        close(errorPipe[0]);
        ADD_FAILURE() << "the stand-in shell did not start " << launch.program;
        return false;
    }
    pid_ = record.pid;
    int execError = 0;
    wait = pollfd{errorPipe[0], POLLIN, 0};
    // A result of 0 means end-of-file, so exec succeeded. A positive count means errno came back.
    // -1 means poll timed out, reported as "no answer".
    ssize_t got = poll(&wait, 1, ScaledMs(10000)) == 1 ? read(errorPipe[0], &execError, sizeof execError) : -1;
    close(errorPipe[0]);
    // From here on ReadStatusRecords relies on EAGAIN to stop.
    fcntl(status_, F_SETFL, O_NONBLOCK);
    if (got != 0) {
        ADD_FAILURE() << "cannot start " << launch.program << " in '" << launch.directory
                      << "': " << (got > 0 ? strerror(execError) : "no answer");
        // The failed child has exited with 127, and WaitExit collects its end record.
        WaitExit(5000);
        return false;
    }
    return true;
}

// Only cursor visibility and the alternate screen are tracked. Returning 1 tells the emulator the
// property was accepted.
int TerminalSession::OnTermProp(int prop, void* value, void* user) {
    auto* self = static_cast<TerminalSession*>(user);
    auto* v = static_cast<VTermValue*>(value);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = v->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = v->boolean;
    return 1;
}

void TerminalSession::OnOutput(const char* bytes, size_t count, void* user) {
    // Answers to the program's queries (cursor position, device attributes).
    static_cast<TerminalSession*>(user)->pendingInput_.append(bytes, count);
}

// libvterm 0.1.4 reads the ITU form of an RGB colour with its empty
// colour-space field (38:2::R:G:B, as xterm-direct's description sends it)
// as 38:2:0:R:G, so the emulator is given the form without that field. A
// control sequence still unfinished at the end of a read waits for the rest.
void TerminalSession::Feed(const char* bytes, size_t count) {
    // Bytes held from the previous read go in front of the new ones.
    std::string data = heldControl_;
    data.append(bytes, count);
    heldControl_.clear();
    // Only the last ESC is checked, because earlier sequences are complete by then.
    size_t escape = data.rfind('\x1b');
    if (escape != std::string::npos) {
        bool unfinished = escape + 1 == data.size();
        if (!unfinished && data[escape + 1] == '[') {
            unfinished = true;
            // A CSI is unfinished while every byte after "[" is a parameter or intermediate byte
            // (0x20 to 0x3F). For example, "\x1b[38;5" is held while "\x1b[A" is passed on. A byte
            // of 0x80 or above also counts as ending it, whether char is signed or not.
            for (size_t i = escape + 2; i < data.size(); ++i)
                if (data[i] < 0x20 || data[i] > 0x3F) unfinished = false;
        }
        if (unfinished) {
            heldControl_ = data.substr(escape);
            data.erase(escape);
        }
    }
    // The erased byte is the second colon, so "38:2::255:0:0" becomes "38:2:255:0:0". Holding
    // unfinished sequences keeps such a form from being split between two reads.
    for (const char* form : {"38:2::", "48:2::"}) {
        for (size_t at = data.find(form); at != std::string::npos; at = data.find(form, at + 5)) data.erase(at + 5, 1);
    }
    vterm_input_write(vt_, data.data(), data.size());
    // raw_ and bytesReceived_ keep the bytes as they arrived, without the rewriting above.
    raw_.append(bytes, count);
    bytesReceived_ += count;
    lastByte_ = lastActivity_ = Clock::now();
}

void TerminalSession::FlushInput() {
    // Writes as much as the non-blocking master takes. On EAGAIN the rest stays pending for the
    // next pump.
    while (!pendingInput_.empty() && master_ >= 0) {
        ssize_t n = write(master_, pendingInput_.data(), pendingInput_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pendingInput_.erase(0, static_cast<size_t>(n));
    }
}

// Reads every record until EAGAIN. End-of-file or a short read means the shell is gone: status_
// closes and ended_ is set, but exit_ is left unfilled.
void TerminalSession::ReadStatusRecords() {
    StatusRecord record;
    while (status_ >= 0) {
        ssize_t n = read(status_, &record, sizeof record);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n != static_cast<ssize_t>(sizeof record)) {
            // The shell went away without a word: the program's end is unknown.
            CloseFd(status_);
            if (!ended_) ended_ = true;
            break;
        }
        if (record.kind == RecordStopped) stopped_ = true;
        if (record.kind == RecordContinued) stopped_ = false;
        if (record.kind == RecordEnded) {
            ended_ = true;
            stopped_ = false;
            exit_.exited = WIFEXITED(record.status);
            exit_.code = exit_.exited ? WEXITSTATUS(record.status) : -1;
            exit_.signaled = WIFSIGNALED(record.status);
            exit_.signal = exit_.signaled ? WTERMSIG(record.status) : 0;
            // For example, 1500000 µs becomes 1.5 s.
            exit_.cpuSeconds = record.cpuMicroseconds / 1e6;
            exit_.peakMemoryKiB = record.maxResidentKiB;
        }
    }
    // The shell exits right after its end record, so this wait returns quickly and leaves no
    // zombie.
    if (ended_ && shell_ > 0) {
        waitpid(shell_, nullptr, 0);
        shell_ = -1;
    }
}

// Each pump runs in this order: send pending input, wait for any descriptor, read all terminal
// output into the emulator, send the emulator's answers in the same pump, then drain the pipes.
// fds[0] is always the master, so the pipes start at index 1.
void TerminalSession::PumpOnce(int timeoutMs) {
    FlushInput();
    pollfd fds[4];
    int n = 0;
    // POLLOUT is asked for only while input is waiting, so the poll does not wake at once on a
    // writable master.
    fds[n++] = pollfd{master_, static_cast<short>(POLLIN | (pendingInput_.empty() ? 0 : POLLOUT)), 0};
    int* pipes[3] = {&status_, &stdoutPipe_, &stderrPipe_};
    for (int* fd : pipes) {
        if (*fd >= 0) fds[n++] = pollfd{*fd, POLLIN, 0};
    }
    // A timeout or a poll error returns without reading anything.
    if (poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0) return;
    char buffer[65536];
    while (true) {
        ssize_t got = read(master_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        Feed(buffer, static_cast<size_t>(got));
    }
    FlushInput();
    for (int i = 1; i < n; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (fds[i].fd == status_) {
            ReadStatusRecords();
            continue;
        }
        bool isOut = fds[i].fd == stdoutPipe_;
        std::string& sink = isOut ? stdout_ : stderr_;
        while (true) {
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                sink.append(buffer, static_cast<size_t>(got));
                continue;
            }
            // End-of-file closes the pipe so it is no longer polled. EAGAIN leaves it open.
            if (got == 0) CloseFd(isOut ? stdoutPipe_ : stderrPipe_);
            break;
        }
    }
}

// Pumps until 50 ms pass without new bytes, or 500 ms while a stdout or stderr pipe is still open,
// with 2000 ms scaled as the overall cap.
void TerminalSession::Drain() {
    // Output written just before the end may still be on its way through the terminal.
    auto deadline = Clock::now() + std::chrono::milliseconds(ScaledMs(2000));
    auto quietSince = Clock::now();
    while (Clock::now() < deadline) {
        uint64_t before = bytesReceived_;
        size_t piped = stdout_.size() + stderr_.size();
        PumpOnce(10);
        if (bytesReceived_ != before || stdout_.size() + stderr_.size() != piped) quietSince = Clock::now();
        bool pipesOpen = stdoutPipe_ >= 0 || stderrPipe_ >= 0;
        if (!pipesOpen && Clock::now() - quietSince >= std::chrono::milliseconds(50)) break;
        if (pipesOpen && Clock::now() - quietSince >= std::chrono::milliseconds(500)) break;
    }
}

void TerminalSession::Send(std::string_view bytes) {
    // Pumping while the input waits also reads the output and feeds the emulator, so both sides
    // keep moving.
    pendingInput_.append(bytes);
    lastActivity_ = Clock::now();
    auto deadline = Clock::now() + std::chrono::milliseconds(ScaledMs(5000));
    FlushInput();
    while (!pendingInput_.empty()) {
        if (Clock::now() >= deadline) {
            ADD_FAILURE() << "the program took no input for " << ScaledMs(5000) << " ms\n" << Dump();
            // After the timeout the unsent rest is dropped, so later calls do not send it.
            pendingInput_.clear();
            return;
        }
        PumpOnce(10);
    }
}

void TerminalSession::Press(Key key, KeyForm form) { Send(KeyBytes(key, form)); }

// Stops at the first step that does not go quiet, and returns false.
bool TerminalSession::Type(std::string_view notation, KeyForm form, int quietMs) {
    std::string error;
    auto steps = ParseKeys(notation, form, &error);
    if (!steps) {
        ADD_FAILURE() << "key notation \"" << notation << "\": " << error;
        return false;
    }
    for (const KeyStep& step : *steps) {
        if (step.pauseMs > 0) {
            Pause(step.pauseMs);
            continue;
        }
        Send(step.bytes);
        // A lone ESC gets a scaled pause, so the next key is not sent right behind it.
        if (step.loneEscape) Pause(ScaledMs(150));
        if (!WaitQuiet(quietMs)) return false;
    }
    return true;
}

// Unlike the waits, `ms` is not scaled here. The pause keeps pumping, so output is still read
// during it.
void TerminalSession::Pause(int ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) PumpOnce(MsUntil(deadline));
}

// Quiet means nothing counted as activity for quietMs: bytes from the terminal, Send, Resize,
// Continue or Signal. Only the overall timeout is scaled.
bool TerminalSession::WaitQuiet(int quietMs, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ScaledMs(timeoutMs));
    auto quiet = std::chrono::milliseconds(quietMs);
    while (true) {
        auto now = Clock::now();
        if (now - lastActivity_ >= quiet) return true;
        if (now >= deadline) break;
        auto untilQuiet = std::chrono::duration_cast<std::chrono::milliseconds>(quiet - (now - lastActivity_));
        // Pumps just past the moment quiet would be reached, and at least 1 ms. For example, with
        // quietMs 60 and the last activity 20 ms ago, it pumps for 41 ms.
        PumpOnce(std::max(1, std::min(static_cast<int>(untilQuiet.count()) + 1, MsUntil(deadline))));
    }
    ADD_FAILURE() << "the output did not pause for " << quietMs << " ms within " << ScaledMs(timeoutMs) << " ms\n"
                  << Dump();
    return false;
}

bool TerminalSession::WaitFor(std::string_view text, int timeoutMs) {
    // The text is copied, so the condition and the failure message do not depend on the caller's
    // string_view.
    std::string wanted(text);
    return WaitUntil([wanted](const TerminalSession& t) { return t.Contains(wanted); }, "\"" + wanted + "\"",
                     timeoutMs);
}

// A condition that already holds returns at once. Once the program has ended, the remaining output
// is drained and the condition gets one last check.
bool TerminalSession::WaitUntil(const std::function<bool(const TerminalSession&)>& condition, std::string_view what,
                                int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ScaledMs(timeoutMs));
    while (!condition(*this)) {
        if (ended_) {
            Drain();
            if (condition(*this)) return true;
            ADD_FAILURE() << "the program ended (" << Describe(exit_) << ") before " << what << "\n" << Dump();
            return false;
        }
        if (Clock::now() >= deadline) {
            ADD_FAILURE() << "timed out after " << ScaledMs(timeoutMs) << " ms waiting for " << what << "\n" << Dump();
            return false;
        }
        // Pumps in steps of at most 20 ms, so the condition is checked often.
        PumpOnce(std::min(20, MsUntil(deadline)));
    }
    return true;
}

bool TerminalSession::WaitExit(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ScaledMs(timeoutMs));
    while (!ended_) {
        if (Clock::now() >= deadline) {
            ADD_FAILURE() << "the program did not end within " << ScaledMs(timeoutMs) << " ms\n" << Dump();
            return false;
        }
        PumpOnce(std::min(50, MsUntil(deadline)));
    }
    // The output is drained before the logs are read, so late output still reaches the screen and
    // the pipes.
    Drain();
    std::string reports = SanitizerReports();
    if (!reports.empty()) {
        ADD_FAILURE() << "sanitizer reports of the program:\n" << reports;
        std::error_code ignored;
        // Reported logs are deleted, so the destructor does not report them a second time.
        for (const auto& entry : std::filesystem::directory_iterator(sanitizerDirectory_, ignored)) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
    return true;
}

// Both the emulator and the pty are resized. Setting the window size on the master signals the
// foreground group with SIGWINCH.
void TerminalSession::Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    // The resize counts as activity, so WaitQuiet waits for the redraw that may follow.
    lastActivity_ = Clock::now();
}

void TerminalSession::Continue() {
    // A negative pid continues the whole process group, not just the program.
    if (Running()) kill(-pid_, SIGCONT);
    lastActivity_ = Clock::now();
}

void TerminalSession::Signal(int signal) {
    if (Running()) kill(pid_, signal);
    lastActivity_ = Clock::now();
}

void TerminalSession::KillAll() {
    if (Running() && pid_ > 0) {
        // Kills the whole group and the program itself.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
    }
    if (shell_ > 0) {
        // The shell ends as soon as it has seen the program end; without a program it is ended here.
        if (pid_ <= 0) kill(shell_, SIGKILL);
        waitpid(shell_, nullptr, 0);
        shell_ = -1;
    }
}

// Compares the terminal side's current modes with the snapshot taken in Start, giving one line per
// difference. An empty string means nothing changed, and a tcgetattr failure returns its error
// text instead.
std::string TerminalSession::TerminalModeDifference() const {
    termios now{};
    if (tcgetattr(slave_, &now) != 0) return std::string("tcgetattr: ") + strerror(errno);
    std::ostringstream out;
    auto flags = [&](const char* name, tcflag_t before, tcflag_t after) {
        // The flags are printed in octal and the stream is switched back to decimal afterwards.
        if (before != after) out << name << " was 0" << std::oct << before << " is 0" << after << std::dec << "\n";
    };
    flags("c_iflag", modesBefore_.c_iflag, now.c_iflag);
    flags("c_oflag", modesBefore_.c_oflag, now.c_oflag);
    flags("c_cflag", modesBefore_.c_cflag, now.c_cflag);
    flags("c_lflag", modesBefore_.c_lflag, now.c_lflag);
    static const struct {
        const char* name;
        int index;
    } chars[] = {{"VINTR", VINTR}, {"VQUIT", VQUIT}, {"VERASE", VERASE}, {"VKILL", VKILL},   {"VEOF", VEOF},
                 {"VMIN", VMIN},   {"VTIME", VTIME}, {"VSUSP", VSUSP},   {"VSTART", VSTART}, {"VSTOP", VSTOP}};
    for (const auto& c : chars) {
        if (modesBefore_.c_cc[c.index] != now.c_cc[c.index]) {
            out << c.name << " was " << int(modesBefore_.c_cc[c.index]) << " is " << int(now.c_cc[c.index]) << "\n";
        }
    }
    if (cfgetospeed(&modesBefore_) != cfgetospeed(&now)) out << "output speed changed\n";
    return out.str();
}

bool TerminalSession::CheckTerminalRestored() const {
    std::string problems = TerminalModeDifference();
    if (altScreen_) problems += "the alternate screen is still on\n";
    if (!cursorVisible_) problems += "the cursor is hidden\n";
    if (problems.empty()) return true;
    ADD_FAILURE() << "the terminal was not given back as it was:\n" << problems << Dump();
    return false;
}

// Joins every log file in the session's directory, each under a header with its name. No
// directory, or one that cannot be read, gives an empty string.
std::string TerminalSession::SanitizerReports() const {
    std::string all;
    std::error_code ignored;
    if (sanitizerDirectory_.empty()) return all;
    for (const auto& entry : std::filesystem::directory_iterator(sanitizerDirectory_, ignored)) {
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        all += "---- " + entry.path().filename().string() + "\n" + text.str();
    }
    return all;
}

// While running, it reads user and system time of the program and its reaped children from /proc,
// in clock ticks. Otherwise, or when /proc cannot be read, it returns the time from the end
// record.
double TerminalSession::CpuTimeSoFar() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    if (!Running() || !std::getline(in, line)) return exit_.cpuSeconds;
    // Fields after the command name (which may hold blanks): state is field 3, utime 14 ... cstime 17.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 17 && fields >> field; ++number) {
        if (number >= 14) ticks += std::atof(field.c_str());
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long TerminalSession::PeakMemoryKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (Running() && std::getline(in, line)) {
        // atol stops at the " kB" after the number and skips the blanks before it.
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return exit_.peakMemoryKiB;
}

}  // namespace e2e
