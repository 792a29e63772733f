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
    // Bits 1 (green) and 3 (bright) stay in place while bits 0 and 2 trade places. For example, 1
    // gives (1 & 0x0A) | 1 << 2 | 0 = 4, and 12 gives 8 | 0 | 1 = 9.
    return static_cast<uint8_t>((colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2));
}

// Packs a direct colour as 0xRRGGBB, the same form as the tables here and the RGB fields of Cell.
uint32_t RgbOf(const VTermColor& colour) {
    return static_cast<uint32_t>(colour.rgb.red) << 16 | static_cast<uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
}

// xterm's default palette.
uint32_t XtermRgb(int index) {
    static const uint32_t first16[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                         0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Indices 0 to 15 come straight from the table. Callers pass at most 255.
    if (index < 16) return first16[index];
    // Indices 232 to 255 form a grey ramp, where level = 8 + 10 × (index − 232). So 232 gives
    // 0x080808 and 255 gives 238, that is 0xEEEEEE.
    if (index >= 232) {
        uint32_t level = static_cast<uint32_t>(8 + (index - 232) * 10);
        return level << 16 | level << 8 | level;
    }
    // Indices 16 to 231 form a 6×6×6 cube: cube / 36, cube / 6 % 6 and cube % 6 pick the red,
    // green and blue levels. For example, 196 gives cube 180, so red level 5 (255), green 0 and
    // blue 0, which is 0xFF0000.
    static const uint32_t levels[6] = {0, 95, 135, 175, 215, 255};
    int cube = index - 16;
    return levels[cube / 36] << 16 | levels[cube / 6 % 6] << 8 | levels[cube % 6];
}

// The PC colour a colour beyond the first 16 stands for, or -1: the
// 256-colour entries nearest the VGA colours, or the VGA colours themselves.
int PcColourOf(const VTermColor& colour) {
    // An indexed colour is matched against the entry numbers and a direct colour against the exact
    // RGB values. A close but unequal colour gives -1, and the first match wins.
    static const int entries[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    static const uint32_t vga[16] = {0x010101, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int pc = 0; pc < 16; ++pc) {
        if (VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx == entries[pc] : RgbOf(colour) == vga[pc]) return pc;
    }
    return -1;
}

// Only trailing blanks are removed, so a row with spaces after its text compares equal to the bare
// text.
std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Coordinates outside the current size give a default-constructed Cell instead of reading the
// emulator.
Cell TerminalSession::At(int column, int row) const {
    Cell cell;
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return cell;
    VTermScreenCell c{};
    // libvterm takes the row first, while this method takes the column first.
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    // An empty cell holds 0; the right half of a wide character holds -1.
    cell.character = (c.chars[0] == 0 || c.chars[0] == 0xFFFFFFFFu) ? U' ' : static_cast<char32_t>(c.chars[0]);
    cell.bold = c.attrs.bold;
    cell.reverse = c.attrs.reverse;
    // Any non-zero underline value counts as underlined.
    cell.underline = c.attrs.underline != 0;
    cell.blink = c.attrs.blink;

    // One colour as a PC colour and as xterm shows it; `bright` for a bold
    // foreground of 0-7 where bold brightens.
    auto read = [&](const VTermColor& colour, bool isDefault, uint8_t plain, uint32_t plainRgb, bool bright,
                    uint8_t& pc, uint32_t& rgb, int& code) {
        // Defaults come first. A default colour keeps them, and its code stays -1.
        pc = plain;
        rgb = plainRgb;
        code = -1;
        if (isDefault) return;
        // The code keeps the colour as the program sent it, before any bold brightening: the raw
        // index or the packed RGB.
        code = VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : static_cast<int>(RgbOf(colour));
        if (VTERM_COLOR_IS_INDEXED(&colour)) {
            int index = colour.indexed.idx;
            // Bold moves 0 to 7 up by 8 for the RGB, so index 1 in bold is shown as XtermRgb(9).
            if (bright && index < 8) index += 8;
            rgb = XtermRgb(index);
            // The first 16 always have a PC colour, so they never set otherColour.
            if (index < 16) {
                pc = SwapRedBlue(index);
                return;
            }
        } else {
            rgb = RgbOf(colour);
        }
        // Indices from 16 up and direct colours are mapped only when they match exactly. Otherwise
        // pc keeps the plain default and otherColour is set.
        int known = PcColourOf(colour);
        if (known < 0) {
            cell.otherColour = true;
        } else {
            pc = static_cast<uint8_t>(known);
        }
    };
    cell.defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
    read(c.fg, cell.defaultForeground, 7, 0xE5E5E5, cell.bold && boldIsBright_, cell.foreground, cell.foregroundRgb,
         cell.foregroundCode);
    // A default foreground returned early as 7, so this step turns it into 15. For indices below 8
    // the bit is already set by the shift above.
    if (cell.bold && boldIsBright_) cell.foreground |= 8;
    cell.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
    read(c.bg, cell.defaultBackground, 0, 0x000000, false, cell.background, cell.backgroundRgb, cell.backgroundCode);
    // Reverse video swaps ink and paper before packing them. For example, reversed default colours
    // give ink 0 and paper 7, so the attribute is 0x70.
    uint8_t ink = cell.reverse ? cell.background : cell.foreground;
    uint8_t paper = cell.reverse ? cell.foreground : cell.background;
    cell.attribute = static_cast<uint8_t>((paper << 4) | ink);
    return cell;
}

// Each column adds one character, so the blank right half of a wide character shows up as a space
// after it.
std::string TerminalSession::RowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) AppendUtf8(text, At(column, row).character);
    return TrimRight(text);
}

// Trailing empty rows are dropped and each kept row ends with a newline, so a blank screen gives
// an empty string.
std::string TerminalSession::ScreenText() const {
    std::vector<std::string> rows;
    for (int row = 0; row < rows_; ++row) rows.push_back(RowText(row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Matches never span rows, and the first one found, top row first, is returned. An empty `text`
// matches at column 0 of row 0.
std::optional<CursorPosition> TerminalSession::Find(std::string_view text) const {
    for (int row = 0; row < rows_; ++row) {
        // Byte offset of each column in the row's text, to turn a match back into a column.
        std::string line;
        std::vector<size_t> starts;
        for (int column = 0; column < columns_; ++column) {
            starts.push_back(line.size());
            AppendUtf8(line, At(column, row).character);
        }
        // A match that starts inside a multi-byte character has no column. In that case the search
        // goes on from the next byte.
        for (size_t pos = line.find(text); pos != std::string::npos; pos = line.find(text, pos + 1)) {
            for (int column = 0; column < columns_; ++column) {
                if (starts[static_cast<size_t>(column)] == pos) return CursorPosition{column, row};
            }
        }
    }
    return std::nullopt;
}

bool TerminalSession::Contains(std::string_view text) const { return Find(text).has_value(); }

// `c` and `r` are relative to (column, row). Cells off the screen are drawn blank with attribute
// 0.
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
    // Centres an 80×25 field on the screen, with 0 when the screen is smaller. For example, 100
    // columns by 30 rows gives (10, 2).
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
    // Before Start there is no emulator, so the cursor is shown as (0,0) and no rows are printed.
    CursorPosition cursor = vt_ ? Cursor() : CursorPosition{0, 0};
    out << "---- terminal " << columns_ << "x" << rows_ << ", cursor at (" << cursor.column << "," << cursor.row << ") "
        << (cursorVisible_ ? "visible" : "hidden") << ", alternate screen " << (altScreen_ ? "on" : "off")
        << ", program ";
    // The program's state is checked in order: never started, still going (stopped or running),
    // then how it ended.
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
            // Each row gets a two-wide row number, so the columns of the dump line up.
            std::snprintf(number, sizeof number, "%2d|", row);
            out << number << RowText(row) << "\n";
        }
    }
    if (!stdout_.empty()) out << "---- standard output:\n" << stdout_ << "\n";
    if (!stderr_.empty()) out << "---- standard error:\n" << stderr_ << "\n";
    return out.str();
}

}  // namespace e2e
