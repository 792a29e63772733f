// Reading a TerminalSession's screen back: cells with PC colours, text,
// pictures and a dump for failure messages.
#include <vterm.h>

#include <sstream>

#include "screen_picture.h"
#include "terminal_session.h"

namespace e2e {

namespace {

// ANSI colour order to PC order: red and blue trade places.
uint8_t SwapRedBlue(int colour) {
    return static_cast<uint8_t>((colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2));
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

Cell TerminalSession::At(int column, int row) const {
    Cell cell;
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return cell;
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    // An empty cell holds 0; the right half of a wide character holds -1.
    cell.character = (c.chars[0] == 0 || c.chars[0] == 0xFFFFFFFFu) ? U' ' : static_cast<char32_t>(c.chars[0]);
    cell.bold = c.attrs.bold;
    cell.reverse = c.attrs.reverse;
    cell.underline = c.attrs.underline != 0;
    cell.blink = c.attrs.blink;

    cell.defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
    if (cell.defaultForeground) {
        cell.foreground = 7;
    } else if (VTERM_COLOR_IS_INDEXED(&c.fg) && c.fg.indexed.idx < 16) {
        cell.foreground = SwapRedBlue(c.fg.indexed.idx);
    } else {
        cell.otherColour = true;
        cell.foreground = 7;
    }
    if (cell.bold && boldIsBright_) cell.foreground |= 8;

    cell.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
    if (cell.defaultBackground) {
        cell.background = 0;
    } else if (VTERM_COLOR_IS_INDEXED(&c.bg) && c.bg.indexed.idx < 16) {
        cell.background = SwapRedBlue(c.bg.indexed.idx);
    } else {
        cell.otherColour = true;
        cell.background = 0;
    }
    uint8_t ink = cell.reverse ? cell.background : cell.foreground;
    uint8_t paper = cell.reverse ? cell.foreground : cell.background;
    cell.attribute = static_cast<uint8_t>((paper << 4) | ink);
    return cell;
}

std::string TerminalSession::RowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) AppendUtf8(text, At(column, row).character);
    return TrimRight(text);
}

std::string TerminalSession::ScreenText() const {
    std::vector<std::string> rows;
    for (int row = 0; row < rows_; ++row) rows.push_back(RowText(row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

std::optional<CursorPosition> TerminalSession::Find(std::string_view text) const {
    for (int row = 0; row < rows_; ++row) {
        // Byte offset of each column in the row's text, to turn a match back into a column.
        std::string line;
        std::vector<size_t> starts;
        for (int column = 0; column < columns_; ++column) {
            starts.push_back(line.size());
            AppendUtf8(line, At(column, row).character);
        }
        for (size_t pos = line.find(text); pos != std::string::npos; pos = line.find(text, pos + 1)) {
            for (int column = 0; column < columns_; ++column) {
                if (starts[static_cast<size_t>(column)] == pos) return CursorPosition{column, row};
            }
        }
    }
    return std::nullopt;
}

bool TerminalSession::Contains(std::string_view text) const { return Find(text).has_value(); }

std::string TerminalSession::Picture(int column, int row, int columns, int rows) const {
    return ScreenPicture(
        [&](int c, int r) {
            int x = column + c, y = row + r;
            if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return PictureCell{U' ', 0};
            Cell cell = At(x, y);
            return PictureCell{cell.character, cell.attribute};
        },
        columns, rows);
}

CursorPosition TerminalSession::FieldOrigin() const {
    return CursorPosition{columns_ > 80 ? (columns_ - 80) / 2 : 0, rows_ > 25 ? (rows_ - 25) / 2 : 0};
}

std::string TerminalSession::FieldPicture() const {
    CursorPosition origin = FieldOrigin();
    return Picture(origin.column, origin.row);
}

CursorPosition TerminalSession::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return CursorPosition{pos.col, pos.row};
}

std::string TerminalSession::Dump() const {
    std::ostringstream out;
    CursorPosition cursor = vt_ ? Cursor() : CursorPosition{0, 0};
    out << "---- terminal " << columns_ << "x" << rows_ << ", cursor at (" << cursor.column << "," << cursor.row << ") "
        << (cursorVisible_ ? "visible" : "hidden") << ", alternate screen " << (altScreen_ ? "on" : "off")
        << ", program ";
    if (!started_) {
        out << "not started";
    } else if (!ended_) {
        out << (stopped_ ? "stopped" : "running");
    } else if (exit_.exited) {
        out << "exited with code " << exit_.code;
    } else if (exit_.signaled) {
        out << "killed by signal " << exit_.signal;
    } else {
        out << "ended";
    }
    out << ", " << bytesReceived_ << " bytes received\n";
    if (vt_) {
        for (int row = 0; row < rows_; ++row) {
            char number[16];
            std::snprintf(number, sizeof number, "%2d|", row);
            out << number << RowText(row) << "\n";
        }
    }
    if (!stdout_.empty()) out << "---- standard output:\n" << stdout_ << "\n";
    if (!stderr_.empty()) out << "---- standard error:\n" << stderr_ << "\n";
    return out.str();
}

}  // namespace e2e
