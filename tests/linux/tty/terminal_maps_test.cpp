// The pure translations of the terminal platform: attribute looks, glyphs,
// key bytes, escape sequences and the fixed texts.
#include "terminal_maps.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <vector>

namespace {

TEST(AttributeLook, ColoursSwapBitsAndBrightDependsOnDepth) {
    struct Case {
        Byte attribute;
        ColourDepth depth;
        CellLook look;
    } cases[] = {
        // Light blue on blue: PC 9 on 1 is curses 4+8 on 4, or 4 bold on 8 colours.
        {0x19, Colour16, {12, 4, false, false}},
        {0x19, Colour8, {4, 4, true, false}},
        // Brown is curses yellow; red is curses red; cyan stays cyan.
        {0x46, Colour16, {3, 1, false, false}},
        {0x3C, Colour8, {1, 6, true, false}},
        {0x2A, Colour16, {10, 2, false, false}},
        {0x70, Colour8, {0, 7, false, false}},
        // Blink is dropped.
        {0x8F, Colour16, {15, 0, false, false}},
        // The PC's palette: light green on green, black on light grey, light grey on black.
        {0x2A, Colour256, {83, 34, false, false}},
        {0x70, Colour256, {16, 248, false, false}},
        {0x2A, ColourDirect, {0x55FF55, 0x00AA00, false, false}},
        {0x07, ColourDirect, {0xAAAAAA, 0x010101, false, false}},
        // Monochrome: the bars and the highlight in reverse, bright as bold elsewhere.
        {0x2A, ColourNone, {0, 0, false, true}},
        {0x70, ColourNone, {0, 0, false, true}},
        {0x1F, ColourNone, {0, 0, true, false}},
        {0x0F, ColourNone, {0, 0, true, false}},
        {0x07, ColourNone, {0, 0, false, false}},
    };
    for (const Case& c : cases) {
        CellLook look = LookOfAttribute(c.attribute, c.depth);
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int(c.attribute) << " depth " << int(c.depth));
        if (c.depth != ColourNone) {
            EXPECT_EQ(look.foreground, c.look.foreground);
            EXPECT_EQ(look.background, c.look.background);
        }
        EXPECT_EQ(look.bold, c.look.bold);
        EXPECT_EQ(look.reverse, c.look.reverse);
    }
    short expected[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (Byte pc = 0; pc < 8; ++pc) EXPECT_EQ(CursesColour(pc), expected[pc]) << int(pc);
}

TEST(Glyphs, FrameCharactersGoThroughTheLineSetAndTheRestThroughCp437) {
    EXPECT_EQ(FrameGlyphOf(179), FrameVertical);
    EXPECT_EQ(FrameGlyphOf(196), FrameHorizontal);
    EXPECT_EQ(FrameGlyphOf(218), FrameTopLeft);
    EXPECT_EQ(FrameGlyphOf(191), FrameTopRight);
    EXPECT_EQ(FrameGlyphOf(192), FrameBottomLeft);
    EXPECT_EQ(FrameGlyphOf(217), FrameBottomRight);
    for (Byte c : {Byte('A'), Byte(' '), Byte(0), Byte(186), Byte(197), Byte(180)})
        EXPECT_EQ(FrameGlyphOf(c), NotFrame);
    EXPECT_EQ(GlyphOf('K'), L'K');
    EXPECT_EQ(GlyphOf(0), L' ');
    EXPECT_EQ(GlyphOf(0xB0), L'\u2591');
    EXPECT_EQ(GlyphOf(0x84), L'\u00E4');
}

std::vector<int> Bytes(bool isKeyCode, unsigned key) {
    Byte out[2];
    int n = PcKeyBytes(isKeyCode, key, out);
    return std::vector<int>(out, out + n);
}

TEST(Keys, CursesKeysBecomePcKeyBytes) {
    struct Case {
        bool isKeyCode;
        unsigned key;
        std::vector<int> bytes;
    } cases[] = {
        {true, KEY_UP, {0, 72}},
        {true, KEY_DOWN, {0, 80}},
        {true, KEY_PPAGE, {0, 73}},
        {true, KEY_NPAGE, {0, 81}},
        {true, KEY_HOME, {0, 71}},
        {true, KEY_END, {0, 79}},
        {true, KEY_LEFT, {0, 75}},
        {true, KEY_RIGHT, {0, 77}},
        {true, KEY_IC, {0, 82}},
        {true, KEY_DC, {0, 83}},
        {true, KEY_F(1), {0, 59}},
        {true, KEY_F(10), {0, 68}},
        {true, KEY_A3, {0, 73}},
        {true, KEY_C1, {0, 79}},
        {true, KEY_ENTER, {13}},
        {false, '\r', {13}},
        {false, '\n', {13}},
        {true, KEY_BACKSPACE, {8}},
        {false, 127, {8}},
        {false, 8, {8}},
        {false, 27, {27}},
        {false, 'H', {'H'}},
        {false, 'P', {'P'}},
        {false, 'I', {'I'}},
        {false, L'\u00E4', {0x84}},
        {false, L'\u00A3', {0x9C}},
        {false, 9, {9}},
        // Keys a PC keyboard does not have give nothing, never a letter.
        {true, KEY_F(11), {}},
        {true, KEY_F(12), {}},
        {true, KEY_MOUSE, {}},
        {true, KEY_MAX + 5, {}},
        {true, KEY_BTAB, {}},
        {false, L'\u20AC', {}},
        {false, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Bytes(c.isKeyCode, c.key), c.bytes) << c.isKeyCode << " " << c.key;
}

TEST(Keys, EscapeSequencesEndWhereTerminalsEndThem) {
    struct Case {
        std::string after;  // bytes after ESC; '#' stands for a curses key code
        std::vector<bool> completeAt;
    } cases[] = {
        {"x", {true}},                                  // Alt-x
        {"[1;5C", {false, false, false, false, true}},  // CSI with parameters
        {"[99~", {false, false, false, true}},          // unknown CSI
        {"[[A", {false, false, true}},                  // Linux console form
        {"OP", {false, true}},                          // SS3
        {"[\x07", {false, true}},                       // a control byte ends it
        {"#", {true}},                                  // ESC before a key curses decoded
    };
    for (const Case& c : cases) {
        std::vector<int> sequence;
        for (size_t i = 0; i < c.after.size(); ++i) {
            sequence.push_back(c.after[i] == '#' ? KEY_UP + 0x100 : c.after[i]);
            EXPECT_EQ(EscapeSequenceComplete(sequence.data(), sequence.size()), c.completeAt[i])
                << c.after << " at " << i;
        }
    }
    EXPECT_FALSE(EscapeSequenceComplete(nullptr, 0));
}

TEST(FieldPlacement, WholeAndCentredOrWithoutRow23InTwentyFourRows) {
    struct Case {
        int width, height;
        FieldPlacement placement;
    } cases[] = {
        {80, 25, {true, 0, 0, -1}},  {100, 30, {true, 10, 2, -1}}, {81, 26, {true, 0, 0, -1}},
        {80, 24, {true, 0, 0, 23}},  {101, 24, {true, 10, 0, 23}}, {79, 24, {false, 0, 0, -1}},
        {80, 23, {false, 0, 0, -1}}, {60, 20, {false, 0, 0, -1}},  {0, 0, {false, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        FieldPlacement p = PlaceField(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(p.fits, c.placement.fits);
        if (!p.fits) continue;
        EXPECT_EQ(p.left, c.placement.left);
        EXPECT_EQ(p.top, c.placement.top);
        EXPECT_EQ(p.leftOutRow, c.placement.leftOutRow);
    }
    // Rows of the field on the window, and where the cursor goes.
    FieldPlacement whole = PlaceField(100, 30);
    FieldPlacement short24 = PlaceField(80, 24);
    struct Row {
        int field, whole, short24, cursor24;
    } rows[] = {{0, 2, 0, 0}, {22, 24, 22, 22}, {23, 25, -1, 23}, {24, 26, 23, 23}};
    for (const Row& r : rows) {
        EXPECT_EQ(WindowRowOf(whole, r.field), r.whole) << r.field;
        EXPECT_EQ(CursorWindowRowOf(whole, r.field), r.whole) << r.field;
        EXPECT_EQ(WindowRowOf(short24, r.field), r.short24) << r.field;
        EXPECT_EQ(CursorWindowRowOf(short24, r.field), r.cursor24) << r.field;
    }
}

// The size notice on one line where it fits, wrapped at blanks in narrower
// windows, in a shorter form where even that needs more rows than there
// are, and cut only where the shortest form does not fit either.
TEST(Texts, SizeNoticeFitsTheWindow) {
    struct Case {
        int width, height;
        std::vector<std::string> lines;
    } cases[] = {
        {80, 23, {"Needs 80x24, window is 80x23: enlarge it (ESC leaves)"}},
        {132, 10, {"Needs 80x24, window is 132x10: enlarge it (ESC leaves)"}},
        {53, 1, {"Needs 80x24, window is 53x1: enlarge it (ESC leaves)"}},
        {30, 8, {"Needs 80x24, window is 30x8:", "enlarge it (ESC leaves)"}},
        {20, 3, {"Needs 80x24, window", "is 20x3: enlarge it", "(ESC leaves)"}},
        {40, 1, {"Needs 80x24, window is 40x1 (ESC leaves)"}},
        {24, 1, {"Needs 80x24 (ESC leaves)"}},
        {12, 2, {"Needs 80x24", "(ESC leaves)"}},
        {17, 1, {"80x24, ESC leaves"}},
        {10, 1, {"80x24, ESC"}},
        {4, 3, {"80x2", "4,", "ESC"}},
        {0, 5, {}},
    };
    for (const Case& c : cases) {
        SizeNotice notice;
        LayOutSizeNotice(c.width, c.height, notice);
        std::vector<std::string> lines(notice.text, notice.text + notice.count);
        EXPECT_EQ(lines, c.lines) << c.width << "x" << c.height;
    }
}

TEST(Texts, RuntimeError) {
    char text[100];
    FormatRuntimeError(162, 0x1A2B3CUL, text, sizeof text);
    EXPECT_STREQ(text, "Runtime error 162 at 001A:2B3C.");
    FormatRuntimeError(5, 0xABCDEF0123UL, text, sizeof text);
    EXPECT_STREQ(text, "Runtime error 005 at CDEF:0123.");
}

std::string Plain(const std::string& text, bool toTerminal, bool& pendingReturn) {
    char out[4096];
    size_t n = PlainConsoleText(reinterpret_cast<const Byte*>(text.data()), text.size(), toTerminal, pendingReturn, out,
                                sizeof out);
    return std::string(out, n);
}

TEST(Texts, ConsoleBytesAsPlainLines) {
    ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
    struct Case {
        std::string text;
        bool toTerminal;
        std::string plain;
    } cases[] = {
        {"Line\r\n", false, "Line\n"},
        {"Bell\x07!\r\n", true, "Bell\x07!\n"},
        {"Bell\x07!\r\n", false, "Bell!\n"},
        {"ab\rc\r\n", true, "ab\rc\n"},
        {"ab\rc\r\n", false, "abc\n"},
        {"x\b y", true, "x\b y"},
        {"x\b y", false, "x y"},
        {"\xB3\xC4 \x01", false, "\u2502\u2500 \u263A"},
        {std::string("\0A", 2), false, " A"},
    };
    for (const Case& c : cases) {
        bool pending = false;
        EXPECT_EQ(Plain(c.text, c.toTerminal, pending), c.plain) << c.text;
    }
    // A CR at the end of one write and LF at the start of the next make one line end.
    bool pending = false;
    EXPECT_EQ(Plain("Text\r", true, pending) + Plain("\nMore", true, pending), "Text\nMore");
    // Without a character set for it, a glyph becomes "?".
    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
    pending = false;
    EXPECT_EQ(Plain("\xB3x", false, pending), "?x");
}

}  // namespace
