// The steps of one run. Each screen change is cut off by a pause in the
// output; the screen before and after it is read back from the terminal
// emulator and priced with MinimumUpdate.
#include "measure.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace bench {

namespace {

using e2e::Clock;
using e2e::Key;
using e2e::TerminalSession;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Harness failures so far (the harness reports through GoogleTest, also outside a test).
int HarnessFailures() {
    const testing::TestResult& result = testing::UnitTest::GetInstance()->ad_hoc_test_result();
    int failures = 0;
    for (int i = 0; i < result.total_part_count(); ++i) failures += result.GetTestPartResult(i).failed() ? 1 : 0;
    return failures;
}

// Time the process has run on a processor, in nanoseconds; -1 when unknown.
long long RunNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    if (!(in >> ns)) return -1;
    return ns;
}

// Times the process was switched out (each wake-up ends in one), -1 when unknown.
long ContextSwitches(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long total = 0;
    bool found = false;
    while (std::getline(in, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
            total += std::atol(line.c_str() + line.find(':') + 1);
            found = true;
        }
    }
    return found ? total : -1;
}

// The launcher's help line is on the bottom row from the first backdrop on.
bool SetupShown(const TerminalSession& t) { return !t.RowText(t.Rows() - 1).empty(); }

// The session's screen shows the launcher's backdrop and nothing over it yet.
bool BackdropAlone(const TerminalSession& t, const std::string& readyText) {
    return SetupShown(t) && t.RowText(0).empty() && !t.Contains(readyText);
}

// Reads output until it pauses; then the change from `before` is complete.
Update Finish(TerminalSession& term, const e2e::OutputMark& mark, const Snapshot& before, Clock::time_point keyTime,
              int quietMs, const TerminalCosts& terminal) {
    Update u;
    term.WaitQuiet(quietMs);
    Snapshot after = Capture(term);
    u.bytes = term.BytesSince(mark);
    u.output = term.RawOutput().substr(mark.bytes);
    u.earlier = term.RawOutput().substr(0, mark.bytes);
    u.start = before.cursor;
    u.minimum = MinimumUpdate(before, after, terminal);
    if (u.bytes > 0 && keyTime != Clock::time_point{}) u.latencyMs = Milliseconds(term.LastByteTime() - keyTime);
    return u;
}

// For the launcher: after a key or the start, the backdrop alone, then the box on it.
Update FinishThroughBackdrop(TerminalSession& term, const Subject& subject, const e2e::OutputMark& mark,
                             const Snapshot& before, Clock::time_point keyTime, const TerminalCosts& terminal) {
    const std::string& ready = subject.readyText;
    bool seen = term.WaitUntil([&](const TerminalSession& t) { return BackdropAlone(t, ready); }, "the backdrop", 3000);
    Snapshot backdrop;
    uint64_t backdropBytes = 0;
    if (seen) {
        // The backdrop stands alone for a while; a short pause means it is complete.
        term.WaitQuiet(60);
        seen = BackdropAlone(term, ready);
        backdrop = Capture(term);
        backdropBytes = term.BytesSince(mark);
    }
    term.WaitUntil([&](const TerminalSession& t) { return !t.RowText(0).empty(); }, "the box", 3000);
    Update u = Finish(term, mark, before, keyTime, subject.quietMs, terminal);
    if (seen) {
        u.backdropSeen = true;
        u.backdropBytes = backdropBytes;
        u.minimumAsShown = MinimumUpdate(before, backdrop, terminal);
        Snapshot after = Capture(term);
        Minimum box = MinimumUpdate(backdrop, after, terminal);
        u.minimumAsShown.bytes += box.bytes;
        u.minimumAsShown.changedCells += box.changedCells;
        u.minimumAsShown.runs += box.runs;
        u.minimumAsShown.lookChanges += box.lookChanges;
    }
    return u;
}

}  // namespace

RunResult RunOnce(const Subject& subject, const TerminalCosts& terminal) {
    RunResult r;
    int failuresBefore = HarnessFailures();
    TerminalSession term;
    const std::string& ready = subject.readyText;
    if (!term.Start(subject.launch)) {
        r.problem = "could not start " + subject.launch.program;
        return r;
    }

    // The first paint, from the start (or from the confirmation of a calendar notice).
    e2e::OutputMark mark{0, Clock::now()};
    Snapshot blank = BlankScreen(subject.launch.columns, subject.launch.rows);
    if (subject.setupScreen) {
        // On some dates a notice waits for ENTER before the setup screen.
        const char* notice = "Confirm by pressing ENTER";
        term.WaitUntil([&](const TerminalSession& t) { return SetupShown(t) || t.Contains(notice); }, "the screen",
                       5000);
        if (!SetupShown(term) && term.Contains(notice)) {
            term.WaitQuiet(100);
            mark = term.MarkOutput();
            term.Press(Key::Enter);
        }
        r.paint = FinishThroughBackdrop(term, subject, mark, blank, {}, terminal);
    } else {
        term.WaitFor(ready, 5000);
        r.paint = Finish(term, mark, blank, {}, subject.quietMs, terminal);
    }

    // Waiting for a key.
    term.WaitQuiet(200);
    long long cpuBefore = RunNanoseconds(term.Pid());
    long switchesBefore = ContextSwitches(term.Pid());
    mark = term.MarkOutput();
    term.Pause(2000);
    long long cpuAfter = RunNanoseconds(term.Pid());
    long switchesAfter = ContextSwitches(term.Pid());
    r.waitBytes = term.BytesSince(mark);
    if (cpuBefore >= 0 && cpuAfter >= 0) r.waitCpuMs = static_cast<double>(cpuAfter - cpuBefore) / 1e6;
    if (switchesBefore >= 0 && switchesAfter >= 0) r.waitWakeups = switchesAfter - switchesBefore;

    // Arrow moves down and back up, each on its own.
    for (const std::string* key : {&terminal.DownKey(), &terminal.DownKey(), &terminal.DownKey(), &terminal.UpKey(),
                                   &terminal.UpKey(), &terminal.UpKey()}) {
        Snapshot before = Capture(term);
        mark = term.MarkOutput();
        Clock::time_point sent = Clock::now();
        term.Send(*key);
        r.moves.push_back(Finish(term, mark, before, sent, 100, terminal));
    }

    // The next question: backdrop, then its box.
    if (subject.setupScreen) {
        Snapshot before = Capture(term);
        mark = term.MarkOutput();
        Clock::time_point sent = Clock::now();
        term.Press(Key::Enter);
        r.change = FinishThroughBackdrop(term, subject, mark, before, sent, terminal);
    }

    // ESC: a lone escape byte, then the program's own escape delay.
    term.WaitQuiet(200);
    Clock::time_point sent = Clock::now();
    term.Send("\x1b");
    term.WaitUntil([](const TerminalSession& t) { return !t.Running(); }, "the end after ESC", 5000);
    r.escToExitMs = Milliseconds(Clock::now() - sent);
    term.WaitExit(5000);
    r.peakKiB = term.Exit().peakMemoryKiB;

    if (HarnessFailures() > failuresBefore) r.problem = "the harness reported a failure (printed above)";
    return r;
}

}  // namespace bench
