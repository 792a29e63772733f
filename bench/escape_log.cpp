// A small ECMA-48 reader: enough of CSI, ESC and C0 to sort an ncurses,
// dialog or whiptail output stream by purpose and follow the cursor.
#include "escape_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// The numeric parameters of a CSI sequence ("\E[12;5H" gives 12 and 5); missing ones are 0.
std::vector<int> Parameters(std::string_view sequence) {
    std::vector<int> values;
    // Drops the two-byte introducer ESC [ and the final byte, so "\E[?25h" leaves "?25" and
    // "\E[12;5H" leaves "12;5".
    std::string_view body = sequence.substr(2, sequence.size() - 3);
    // Only one leading marker byte is dropped, so "?25" reads as 25; the caller checks for '?' on
    // the raw bytes.
    if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=')) body.remove_prefix(1);
    size_t start = 0;
    // The loop runs while start <= size, so an empty or trailing field still yields a value:
    // "\E[H" gives {0} and "\E[5;H" gives {5, 0}. The result is therefore never empty for a
    // sequence of three or more bytes.
    while (start <= body.size()) {
        size_t end = body.find(';', start);
        if (end == std::string_view::npos) end = body.size();
        // atoi reads the leading digits of a field and gives 0 for an empty one, which First then
        // turns into the default.
        values.push_back(std::atoi(std::string(body.substr(start, end - start)).c_str()));
        start = end + 1;
    }
    return values;
}

// A missing or zero first parameter takes the fallback, as ECMA-48 defaults do: {0} with fallback
// 1 gives 1, {7} gives 7.
int First(const std::vector<int>& values, int fallback) {
    return values.empty() || values[0] == 0 ? fallback : values[0];
}

// Names a CSI sequence by its final byte and moves the cursor as the terminal would.
void ReadCsi(Token& token, Place& cursor, int columns) {
    char final = token.bytes.back();
    // Only '?' marks a private mode here; the '>' and '=' markers that Parameters also strips do
    // not.
    bool privateMode = token.bytes.size() > 2 && token.bytes[2] == '?';
    std::vector<int> p = Parameters(token.bytes);
    int n = First(p, 1);
    // After text fills the last cell the cursor sits at `columns` (the pending wrap in Read), so
    // relative moves start from the last real column. With 80 columns and the cursor at 80,
    // "\E[2D" gives 79 - 2 = 77.
    int column = std::min(cursor.column, columns - 1);
    // Positioning is the default; the first switch returns for every cursor move and for 'm' and
    // 'b', and every other final byte falls through to be re-sorted as Other.
    token.kind = Kind::Positioning;
    switch (final) {
    case 'H':
    case 'f':
        token.name = "cup";
        // Parameters are row;column and 1-based while Place holds column first and 0-based:
        // "\E[12;5H" gives Place{4, 11}, and "\E[H" or a zero parameter gives {0, 0}.
        cursor = Place{(p.size() > 1 ? First({p[1]}, 1) : 1) - 1, First(p, 1) - 1};
        return;
    case 'G':
    case '`':
        token.name = "hpa";
        // hpa keeps the row and takes the 1-based column as given: "\E[10G" puts the cursor in
        // column 9.
        cursor = Place{n - 1, cursor.row};
        return;
    case 'd':
        token.name = "vpa";
        cursor = Place{column, n - 1};
        return;
    case 'A':
        token.name = "cuu";
        // cuu stops at row 0; cud below has no lower bound because the row count is not known
        // here.
        cursor = Place{column, std::max(0, cursor.row - n)};
        return;
    case 'B':
        token.name = "cud";
        cursor = Place{column, cursor.row + n};
        return;
    case 'C':
        token.name = "cuf";
        // cuf stops at the last column, cub at column 0.
        cursor = Place{std::min(columns - 1, column + n), cursor.row};
        return;
    case 'D':
        token.name = "cub";
        cursor = Place{std::max(0, column - n), cursor.row};
        return;
    case 'm':
        // The pen change of an SGR is applied afterwards in Read, where it is also checked for
        // having changed nothing.
        token.kind = Kind::Attributes;
        token.name = "SGR";
        return;
    case 'b':
        // rep is counted with the text bytes.
        token.kind = Kind::Text;
        token.name = "rep";
        return;
    default:
        break;
    }
    token.kind = Kind::Other;
    switch (final) {
    case 'h':
    case 'l':
        // 'h' sets and 'l' resets a mode; both get the same name.
        token.name = privateMode ? "private mode" : "mode";
        break;
    case 'J':
        token.name = "ed";
        break;
    case 'K':
        token.name = "el";
        break;
    case 'X':
        token.name = "ech";
        break;
    case 'r':
        token.name = "csr";
        break;
    case 't':
        token.name = "window";
        break;
    default:
        token.name = "csi";
        break;
    }
}

// What SGR and character set designations have set so far.
struct Pen {
    // -1 is the terminal's default colour; 0 to 255 are palette indexes, and direct colours are
    // 0x1000000 plus 0xRRGGBB as ApplySgr stores them.
    int foreground = -1;
    int background = -1;
    bool bold = false, underline = false, blink = false, reverse = false;
    // The G0 set designated by ESC (, starting as 'B'.
    char charset = 'B';
    // Read compares the pen before and after a sequence with this to mark tokens that changed
    // nothing.
    bool operator==(const Pen&) const = default;
};

// The numbers of one SGR parameter and its colon-separated sub-parameters
// (an empty field reads as -1).
std::vector<int> SubParameters(std::string_view field) {
    // "38:2::1:2:3" gives {38, 2, -1, 1, 2, 3}, and an empty field gives {-1}, because the loop
    // runs while start <= size.
    std::vector<int> values;
    size_t start = 0;
    while (start <= field.size()) {
        size_t end = field.find(':', start);
        if (end == std::string_view::npos) end = field.size();
        std::string number(field.substr(start, end - start));
        values.push_back(number.empty() ? -1 : std::atoi(number.c_str()));
        start = end + 1;
    }
    return values;
}

// Applies an SGR sequence ("\E[...m") to the pen. Colours beyond the first
// 16 come as 38/48 with 5 and an index, or 2 and red, green and blue (an RGB
// colour is kept as 0x1000000 + 0xRRGGBB), either as parameters of their
// own or as sub-parameters ("38:2::R:G:B", with or without the colour space).
void ApplySgr(std::string_view sequence, Pen& pen) {
    // Each ';' field becomes a list of its ':' sub-parameters, so "\E[1;38:5:196m" gives {{1},
    // {38, 5, 196}} and "\E[m" gives {{-1}}.
    std::string_view body = sequence.substr(2, sequence.size() - 3);
    std::vector<std::vector<int>> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find(';', start);
        if (end == std::string_view::npos) end = body.size();
        fields.push_back(SubParameters(body.substr(start, end - start)));
        start = end + 1;
    }
    auto colourFrom = [](const std::vector<int>& p) {
        // p: 5, index  or  2, [space,] red, green, blue
        if (p.size() >= 2 && p[0] == 5) return p[1];
        // With five or more values a colour space is present, so red is the third from the end:
        // {2, -1, 10, 20, 30} takes 10, 20, 30, as does {2, 10, 20, 30} with red at index 1. The
        // result is 0x1000000 | 10 << 16 | 20 << 8 | 30, and an empty component reads as 0.
        if (p.size() >= 4 && p[0] == 2) {
            size_t red = p.size() >= 5 ? p.size() - 3 : 1;
            return 0x1000000 | std::max(0, p[red]) << 16 | std::max(0, p[red + 1]) << 8 | std::max(0, p[red + 2]);
        }
        return -1;
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        // An empty field (-1) counts as 0, so "\E[m" and "\E[;1m" both reset the pen first.
        int n = std::max(0, fields[i][0]);
        if (n == 0) {
            // A reset clears colours and attributes but keeps the character set, which SGR does
            // not control.
            char charset = pen.charset;
            pen = Pen{};
            pen.charset = charset;
        } else if (n == 1 || n == 22) {
            // 22, 24, 25 and 27 switch off what 1, 4, 5 and 7 switch on.
            pen.bold = n == 1;
        } else if (n == 4 || n == 24) {
            pen.underline = n == 4;
        } else if (n == 5 || n == 25) {
            pen.blink = n == 5;
        } else if (n == 7 || n == 27) {
            pen.reverse = n == 7;
        } else if (n >= 30 && n <= 37) {
            pen.foreground = n - 30;
        } else if (n >= 90 && n <= 97) {
            // Bright colours 90 to 97 become palette entries 8 to 15; 100 to 107 do the same for
            // the background.
            pen.foreground = n - 90 + 8;
        } else if (n == 39) {
            pen.foreground = -1;
        } else if (n >= 40 && n <= 47) {
            pen.background = n - 40;
        } else if (n >= 100 && n <= 107) {
            pen.background = n - 100 + 8;
        } else if (n == 49) {
            pen.background = -1;
        } else if (n == 38 || n == 48) {
            // One reference serves both colours, so the three forms below write to whichever 38 or
            // 48 chose.
            int& colour = n == 38 ? pen.foreground : pen.background;
            // Colon form: the colour is in the sub-parameters of this same field.
            if (fields[i].size() > 1) {
                colour = colourFrom(std::vector<int>(fields[i].begin() + 1, fields[i].end()));
            } else if (i + 2 < fields.size() && fields[i + 1][0] == 5) {
                // Semicolon form "38;5;N": i skips the two fields it used, so the 5 is not then
                // read as blink.
                colour = std::max(0, fields[i + 2][0]);
                i += 2;
            } else if (i + 4 < fields.size() && fields[i + 1][0] == 2) {
                // "38;2;R;G;B" uses four following fields. A 38 or 48 that matches none of the
                // three forms leaves the colour as it was.
                colour = colourFrom({2, fields[i + 2][0], fields[i + 3][0], fields[i + 4][0]});
                i += 4;
            }
        }
    }
}

// Length of the UTF-8 character starting with `lead`.
size_t Utf8Bytes(unsigned char lead) {
    // Continuation bytes (0x80 to 0xBF) count as one, so a stray byte is one character; 0xC0 to
    // 0xDF leads two bytes, 0xE0 to 0xEF three and the rest four.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

namespace {

// Reads `out` into `tokens`, going on from the cursor and pen given.
void Read(std::string_view out, Place& cursor, Pen& pen, int columns, std::vector<Token>& tokens) {
    size_t i = 0;
    while (i < out.size()) {
        Token token{Kind::Other, "", "", 0, {}};
        unsigned char c = static_cast<unsigned char>(out[i]);
        size_t end = i + 1;
        // An ESC that is the last byte of the output is not read as a sequence and falls to the
        // control branch below as "control".
        if (c == 0x1B && i + 1 < out.size()) {
            char next = out[i + 1];
            if (next == '[') {
                end = i + 2;
                while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
                // The final byte is included; a sequence cut off by the end of the output runs to
                // the end.
                end = std::min(end + 1, out.size());
                token.bytes = std::string(out.substr(i, end - i));
                ReadCsi(token, cursor, columns);
            } else if (next == ']') {
                end = i + 2;
                while (end < out.size() && out[end] != '\a' && out[end] != 0x1B) ++end;
                // Takes the BEL as one byte or the ESC with the byte after it as two, never past
                // the end; an unterminated OSC runs to the end.
                if (end < out.size()) end = std::min(end + (out[end] == 0x1B ? 2 : 1), out.size());
                token.name = "osc";
                token.bytes = std::string(out.substr(i, end - i));
            } else if (next == '(' || next == ')') {
                // ESC ( or ESC ) with its designator byte, three bytes in all.
                end = std::min(i + 3, out.size());
                token.kind = Kind::Attributes;
                token.name = "charset";
                token.bytes = std::string(out.substr(i, end - i));
            } else {
                end = i + 2;
                token.bytes = std::string(out.substr(i, 2));
                token.name = next == '=' || next == '>'   ? "keypad"
                             : next == '7' || next == '8' ? "save/restore"
                                                          : "esc";
                // ESC E and ESC M are counted as positioning.
                if (next == 'E' || next == 'M') token.kind = Kind::Positioning;
            }
        } else if (c < 0x20 || c == 0x7F) {
            token.bytes = std::string(1, static_cast<char>(c));
            // The same clamp as in ReadCsi, for a cursor left at the pending wrap.
            int column = std::min(cursor.column, columns - 1);
            token.kind = Kind::Positioning;
            if (c == '\r') {
                token.name = "cr";
                cursor.column = 0;
            } else if (c == '\n') {
                token.name = "lf";
                // Line feed keeps the column and has no bottom row to stop at.
                cursor = Place{column, cursor.row + 1};
            } else if (c == '\b') {
                token.name = "bs";
                cursor = Place{std::max(0, column - 1), cursor.row};
            } else if (c == 0x0E || c == 0x0F) {
                token.kind = Kind::Attributes;
                // SO and SI are counted as attributes but leave the pen unchanged, so they are
                // never marked idle.
                token.name = c == 0x0E ? "shift out" : "shift in";
            } else {
                token.kind = Kind::Other;
                token.name = "control";
            }
        } else {
            // Text up to the next control byte.
            end = i;
            int characters = 0;
            // Bytes from 0x80 up are part of the text, so UTF-8 characters stay in one text token.
            while (end < out.size() && static_cast<unsigned char>(out[end]) >= 0x20 && out[end] != 0x7F) {
                // Steps over a whole UTF-8 character, so each pass counts one character.
                end += Utf8Bytes(static_cast<unsigned char>(out[end]));
                ++characters;
            }
            // A character cut off at the end of the output can step past it, hence the clamp.
            end = std::min(end, out.size());
            token.kind = Kind::Text;
            token.name = "text";
            token.bytes = std::string(out.substr(i, end - i));
            token.characters = characters;
            for (int k = 0; k < characters; ++k) {
                // Automatic margins: with 80 columns and the cursor at 78, "abc" leaves a at 79, b
                // at 80 and wraps c to column 0 of the next row, ending at 1.
                if (cursor.column >= columns) cursor = Place{0, cursor.row + 1};
                ++cursor.column;
            }
        }
        token.after = cursor;
        // Only SGR and charset tokens touch the pen; idle is true when the pen is equal
        // afterwards.
        if (token.name == "SGR" || token.name == "charset") {
            Pen before = pen;
            if (token.name == "SGR") {
                ApplySgr(token.bytes, pen);
            } else if (token.bytes.size() == 3 && token.bytes[1] == '(') {
                pen.charset = token.bytes[2];
            }
            token.idle = pen == before;
        }
        tokens.push_back(token);
        i = end;
    }
}

}  // namespace

std::vector<Token> Tokenize(std::string_view out, Place start, int columns, std::string_view earlier) {
    std::vector<Token> tokens;
    Place cursor;
    Pen pen;
    // The earlier output is read only so that the pen carries over into the next read; its tokens
    // are dropped.
    Read(earlier, cursor, pen, columns, tokens);
    tokens.clear();
    // The cursor from the earlier output is dropped; the caller's start place is used.
    cursor = start;
    Read(out, cursor, pen, columns, tokens);
    return tokens;
}

// Read gives each byte of the output to exactly one token, so the four sums add up to the output's
// length.
ByteCounts CountByKind(const std::vector<Token>& tokens) {
    ByteCounts counts;
    for (const Token& t : tokens) {
        uint64_t n = t.bytes.size();
        switch (t.kind) {
        case Kind::Positioning:
            counts.positioning += n;
            break;
        case Kind::Attributes:
            counts.attributes += n;
            break;
        case Kind::Text:
            counts.text += n;
            break;
        case Kind::Other:
            counts.other += n;
            break;
        }
    }
    return counts;
}

// Only SGR and charset tokens can be marked idle, so these are attribute bytes alone.
uint64_t IdleAttributeBytes(const std::vector<Token>& tokens) {
    uint64_t bytes = 0;
    for (const Token& t : tokens)
        if (t.idle) bytes += t.bytes.size();
    return bytes;
}

std::string DecodedLog(const std::vector<Token>& tokens) {
    // Indexed by the Kind value, so the order must follow the enum.
    static const char* const kinds[] = {"move", "attr", "text", "other"};
    std::string log;
    char line[64];
    for (const Token& t : tokens) {
        // The column is shown capped at 80, so a cursor at the pending wrap reads as 80; snprintf
        // cuts the prefix to fit the 64-byte buffer.
        std::snprintf(line, sizeof line, "%4zu %-5s %-12s (%2d,%2d)  ", t.bytes.size(), kinds[static_cast<int>(t.kind)],
                      t.name.c_str(), std::min(t.after.column, 80), t.after.row);
        log += line;
        // Only text tokens are printed as they came; rep is of kind Text but is shown escaped
        // because of its name.
        if (t.kind == Kind::Text && t.name == "text") {
            log += "\"" + t.bytes + "\"";
        } else {
            for (char ch : t.bytes) {
                unsigned char c = static_cast<unsigned char>(ch);
                if (c == 0x1B) {
                    log += "\\E";
                } else if (c < 0x20 || c == 0x7F) {
                    log += '^';
                    // A control byte c prints as ^ and c + '@', so 0x01 is ^A and 0x0D is ^M; DEL
                    // is ^?.
                    log += static_cast<char>(c == 0x7F ? '?' : c + '@');
                } else {
                    log += ch;
                }
            }
        }
        if (t.idle) log += "   (changes nothing)";
        log += "\n";
    }
    return log;
}

}  // namespace bench
