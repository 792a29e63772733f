// One benchmark run of a full-screen program in the end-to-end
// pseudo-terminal: the first paint, arrow moves, (for the launcher) a
// question change, two seconds of waiting, ESC, and what it all cost.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen_cost.h"
#include "terminal_costs.h"
#include "terminal_session.h"

namespace bench {

// A program to measure.
struct Subject {
    std::string name;
    e2e::Launch launch;
    std::string readyText;     // on the screen once the first screen is complete
    bool setupScreen = false;  // the launcher: each screen shows its backdrop alone first
    int quietMs = 150;         // an output pause this long ends a screen change
};

// One screen change as measured, beside the least it could have cost.
struct Update {
    uint64_t bytes = 0;
    std::string output;   // the bytes themselves
    std::string earlier;  // everything the program sent before them
    Place start;          // the cursor before them
    Minimum minimum;      // straight from the screen before to the screen after
    // The launcher shows its backdrop alone before the box: the least for
    // backdrop-then-box, and the bytes measured up to the backdrop.
    bool backdropSeen = false;
    Minimum minimumAsShown;
    uint64_t backdropBytes = 0;
    double latencyMs = -1;  // key to the last byte of the reaction; -1 when not timed
};

struct RunResult {
    std::string problem;  // empty when the run went through
    Update paint;
    std::vector<Update> moves;
    std::optional<Update> change;
    double escToExitMs = -1;
    double waitCpuMs = -1;
    long waitWakeups = -1;
    uint64_t waitBytes = 0;
    long peakKiB = 0;
};

// Runs `subject` once on `terminal` (its TERM).
RunResult RunOnce(const Subject& subject, const TerminalCosts& terminal);

}  // namespace bench
