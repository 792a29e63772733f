// The least-bytes update between two snapshots, walking the changed cells
// in the order a terminal with automatic margins writes them.
#include "screen_cost.h"

#include <algorithm>

namespace bench {

namespace {

// The longest gap of unchanged cells worth writing over rather than moving across.
constexpr int LongestRewrite = 12;

}  // namespace

ByteCounts& ByteCounts::operator+=(const ByteCounts& more) {
    positioning += more.positioning;
    attributes += more.attributes;
    text += more.text;
    other += more.other;
    return *this;
}

int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

Snapshot BlankScreen(int columns, int rows) {
    Snapshot s;
    s.columns = columns;
    s.rows = rows;
    s.characters.assign(static_cast<size_t>(columns * rows), U' ');
    s.looks.assign(static_cast<size_t>(columns * rows), Look{});
    return s;
}

Snapshot Capture(e2e::TerminalSession& term) {
    Snapshot s = BlankScreen(term.Columns(), term.Rows());
    term.SetBoldIsBright(false);  // the colour as sent, bold apart
    for (int row = 0; row < s.rows; ++row) {
        for (int column = 0; column < s.columns; ++column) {
            e2e::Cell cell = term.At(column, row);
            Look look;
            look.foreground = cell.foregroundCode;
            look.background = cell.backgroundCode;
            look.bold = cell.bold;
            look.reverse = cell.reverse;
            look.underline = cell.underline;
            look.blink = cell.blink;
            size_t i = static_cast<size_t>(row * s.columns + column);
            s.characters[i] = cell.character;
            s.looks[i] = look;
        }
    }
    term.SetBoldIsBright(true);
    e2e::CursorPosition cursor = term.Cursor();
    s.cursor = Place{cursor.column, cursor.row};
    return s;
}

Minimum MinimumUpdate(const Snapshot& before, const Snapshot& after, const TerminalCosts& terminal) {
    Minimum result;
    const int columns = after.columns;
    const int count = after.columns * after.rows;
    auto changed = [&](int i) {
        return before.characters[i] != after.characters[i] || !(before.looks[i] == after.looks[i]);
    };
    Place cursor = before.cursor;
    Look pen;
    // Where the next character lands: a pending wrap lands on the next row.
    auto landing = [&]() {
        if (cursor.column >= columns) return Place{0, cursor.row + 1};
        return cursor;
    };
    // Writes cell i at the cursor and moves the cursor on as the terminal does.
    auto write = [&](int i) {
        int lookCost = terminal.LookCost(pen, after.looks[i]);
        if (lookCost > 0) ++result.lookChanges;
        result.bytes.attributes += static_cast<uint64_t>(lookCost);
        pen = after.looks[i];
        result.bytes.text += static_cast<uint64_t>(Utf8Length(after.characters[i]));
        cursor = landing();
        ++cursor.column;
        if (cursor.column == columns && terminal.AutoMargins() && !terminal.EatsNewline()) cursor = {0, cursor.row + 1};
        if (cursor.column == columns && !terminal.AutoMargins()) cursor.column = columns - 1;
    };
    for (int i = 0; i < count; ++i) {
        if (!changed(i)) continue;
        ++result.changedCells;
        Place target{i % columns, i / columns};
        Place at = landing();
        if (!(at == target)) {
            int move = terminal.MoveCost(cursor, target) + terminal.LookCost(pen, after.looks[i]);
            // Writing the unchanged cells between over again, when they are few and on the same row.
            int gap = target.column - at.column;
            int rewrite = 1 << 30;
            if (at.row == target.row && gap > 0 && gap <= LongestRewrite) {
                rewrite = 0;
                Look look = pen;
                for (int j = i - gap; j < i; ++j) {
                    rewrite += terminal.LookCost(look, after.looks[j]) + Utf8Length(after.characters[j]);
                    look = after.looks[j];
                }
                rewrite += terminal.LookCost(look, after.looks[i]);
            }
            if (rewrite < move) {
                for (int j = i - gap; j < i; ++j) write(j);
            } else {
                result.bytes.positioning += static_cast<uint64_t>(terminal.MoveCost(cursor, target));
                ++result.runs;
                cursor = target;
            }
        }
        write(i);
    }
    if (!(cursor == after.cursor))
        result.bytes.positioning += static_cast<uint64_t>(terminal.MoveCost(cursor, after.cursor));
    return result;
}

}  // namespace bench
