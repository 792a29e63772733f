// The least a terminal must be sent to turn one screen into another.
//
// A snapshot is the terminal screen as libvterm reconstructed it: each
// cell's character and look, and the cursor. The least-bytes update from
// `before` to `after` writes every cell that differs, in row-major order,
// and costs:
//   positioning  the cheapest cursor move (cup, hpa/vpa, relative moves, cr)
//                before each run of changed cells that does not follow the
//                previous one, and once at the end to where `after` has the
//                cursor; on a terminal with automatic margins a run goes on
//                past a row's end without a move. A gap of unchanged cells
//                is written over instead of moved across when that is
//                cheaper;
//   attributes   the cheapest look change (setaf, setab, op, bold, rev, sgr0)
//                wherever the look differs from the one before, starting
//                from the plain look;
//   text         each written character in UTF-8.
// Erasing (ech, ed, el), repeating (rep) and line-drawing character sets are
// not used, and the look need not be made plain again at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "terminal_costs.h"
#include "terminal_session.h"

namespace bench {

struct Snapshot {
    int columns = 80;
    int rows = 25;
    std::vector<char32_t> characters;
    std::vector<Look> looks;
    Place cursor;
};

// An empty screen in the default colours, cursor at the top left.
Snapshot BlankScreen(int columns, int rows);
// The session's screen now.
Snapshot Capture(e2e::TerminalSession& term);

// Bytes of an update by kind.
struct ByteCounts {
    uint64_t positioning = 0;
    uint64_t attributes = 0;
    uint64_t text = 0;
    uint64_t other = 0;
    uint64_t Total() const { return positioning + attributes + text + other; }
    ByteCounts& operator+=(const ByteCounts& more);
};

struct Minimum {
    ByteCounts bytes;
    int changedCells = 0;
    int runs = 0;         // runs of changed cells reached by a cursor move
    int lookChanges = 0;  // changes of look while writing
};

// The least-bytes update from `before` to `after` on `terminal`.
Minimum MinimumUpdate(const Snapshot& before, const Snapshot& after, const TerminalCosts& terminal);

// Bytes of a character in UTF-8.
int Utf8Length(char32_t character);

}  // namespace bench
