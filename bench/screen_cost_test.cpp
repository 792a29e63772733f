// The least-bytes model and the output reader of the benchmark, on
// xterm-256color, with the sums worked out by hand from its terminfo.
#include "screen_cost.h"

#include <gtest/gtest.h>

#include "escape_log.h"

using namespace bench;

namespace {

TerminalCosts Xterm256() {
    TerminalCosts costs;
    std::string error;
    EXPECT_TRUE(costs.Load("xterm-256color", 80, 25, &error)) << error;
    return costs;
}

void Fill(Snapshot& s, int column, int row, int count, char32_t character, Look look) {
    for (int i = 0; i < count; ++i) {
        size_t at = static_cast<size_t>(row * s.columns + column + i);
        s.characters[at] = character;
        s.looks[at] = look;
    }
}

const Look Plain{15, 0};     // white on black
const Look Highlight{0, 7};  // black on light grey

}  // namespace

// The highlight moves down one row in a box 39 cells wide: two colour
// changes of setaf+setab (10 each), 2 x 39 characters, LF + hpa between the
// rows (6) and hpa back to the row's start at the end (5).
TEST(ScreenCost, ArrowMoveInA39CellBox) {
    TerminalCosts costs = Xterm256();
    Snapshot before = BlankScreen(80, 25);
    Fill(before, 21, 8, 39, U'x', Highlight);
    Fill(before, 21, 9, 39, U'x', Plain);
    before.cursor = {21, 8};
    Snapshot after = before;
    Fill(after, 21, 8, 39, U'x', Plain);
    Fill(after, 21, 9, 39, U'x', Highlight);
    after.cursor = {21, 9};

    Minimum least = MinimumUpdate(before, after, costs);
    EXPECT_EQ(least.changedCells, 78);
    EXPECT_EQ(least.bytes.text, 78u);
    EXPECT_EQ(least.bytes.attributes, 20u);
    EXPECT_EQ(least.bytes.positioning, 11u);
    EXPECT_EQ(least.bytes.Total(), 109u);
}

// A whole screen in one look runs on past every row's end: one colour, the
// characters (3 bytes for a frame glyph), and "\E[H" back to the top left.
TEST(ScreenCost, FullPaintWrapsWithoutMoves) {
    TerminalCosts costs = Xterm256();
    Snapshot after = BlankScreen(80, 25);
    Fill(after, 0, 0, 80 * 25, U'a', Look{1, -1});
    after.characters[100] = U'\u2500';
    Minimum least = MinimumUpdate(BlankScreen(80, 25), after, costs);
    EXPECT_EQ(least.runs, 0);
    EXPECT_EQ(least.bytes.attributes, 5u);  // "\E[31m"
    EXPECT_EQ(least.bytes.text, 2002u);
    EXPECT_EQ(least.bytes.positioning, 3u);
}

// Short gaps of unchanged cells are written over when that is cheaper than
// a move; long ones are moved across.
TEST(ScreenCost, GapsAreWrittenOverOrMovedAcross) {
    TerminalCosts costs = Xterm256();
    Snapshot before = BlankScreen(80, 25);
    Snapshot after = before;
    after.characters[0] = U'b';
    after.characters[3] = U'b';   // two unchanged cells between: 2 bytes against "\E[2C"
    after.characters[40] = U'b';  // 36 between: "\E[36C" or hpa, 5 bytes
    after.cursor = {41, 0};
    Minimum least = MinimumUpdate(before, after, costs);
    EXPECT_EQ(least.changedCells, 3);
    EXPECT_EQ(least.bytes.text, 5u);
    EXPECT_EQ(least.bytes.positioning, 5u);
    EXPECT_EQ(least.runs, 1);
}

TEST(ScreenCost, LookChangesTakeTheCheaperWay) {
    TerminalCosts costs = Xterm256();
    EXPECT_EQ(costs.LookCost(Look{}, Look{}), 0);
    EXPECT_EQ(costs.LookCost(Plain, Look{9, 0}), 5);              // only the foreground: "\E[91m"
    EXPECT_EQ(costs.LookCost(Plain, Look{}), 6);                  // sgr0 beats op (8)
    EXPECT_EQ(costs.LookCost(Look{7, 0, true}, Look{7, 0}), 16);  // bold off: sgr0 and both colours again
    EXPECT_EQ(costs.MoveCost({80, 3}, {0, 4}), 2);                // after a row's last cell: CR LF
}

// Colours beyond the first 16 cost what the description sends for them.
TEST(ScreenCost, ColoursArePricedAsTheTerminalIsSentThem) {
    TerminalCosts costs = Xterm256();
    EXPECT_EQ(costs.LookCost(Plain, Look{83, 34}), 20);  // "\E[38;5;83m\E[48;5;34m"
    TerminalCosts direct;
    std::string error;
    ASSERT_TRUE(direct.Load("xterm-direct", 80, 25, &error)) << error;
    EXPECT_EQ(direct.LookCost(Plain, Look{0x55FF55, 0x00AA00}), 18 + 16);  // "\E[38:2::85:255:85m\E[48:2::0:170:0m"
    EXPECT_EQ(direct.LookCost(Look{}, Look{1, -1}), 5);                    // below 8: the terminal's own red
}

TEST(EscapeLog, SortsAndFollowsTheCursor) {
    std::vector<Token> tokens = Tokenize("\x1b[?1049h\x1b[10;22H\x1b[97m\xe2\x94\x82x\r\n\x1b[5G");
    ASSERT_EQ(tokens.size(), 7u);
    EXPECT_EQ(tokens[0].kind, Kind::Other);
    EXPECT_EQ(tokens[1].name, "cup");
    EXPECT_EQ(tokens[1].after, (Place{21, 9}));
    EXPECT_EQ(tokens[2].kind, Kind::Attributes);
    EXPECT_EQ(tokens[3].kind, Kind::Text);
    EXPECT_EQ(tokens[3].characters, 2);
    EXPECT_EQ(tokens[3].after, (Place{23, 9}));
    EXPECT_EQ(tokens[5].after, (Place{0, 10}));
    EXPECT_EQ(tokens[6].after, (Place{4, 10}));
    ByteCounts counts = CountByKind(tokens);
    EXPECT_EQ(counts.other, 8u);
    EXPECT_EQ(counts.positioning, 8u + 1 + 1 + 4);
    EXPECT_EQ(counts.attributes, 5u);
    EXPECT_EQ(counts.text, 4u);
}

// ncurses sets both colours of a pair and resets the pen after each update:
// sequences that leave the pen as it was are counted apart.
TEST(EscapeLog, AttributeSequencesThatChangeNothing) {
    std::vector<Token> tokens = Tokenize("\x1b[94m\x1b[44mab\x1b[92m\x1b[44m\x1b(B\x1b[m\x1b[39;49m\x1b[38;5;9m");
    ASSERT_EQ(tokens.size(), 9u);
    std::vector<bool> idle;
    for (const Token& t : tokens) idle.push_back(t.idle);
    EXPECT_EQ(idle, (std::vector<bool>{false, false, false, false, true, true, false, true, false}));
    EXPECT_EQ(IdleAttributeBytes(tokens), 5u + 3 + 8);

    // The same colour in each of the forms for 256 and RGB colours changes nothing.
    tokens = Tokenize("\x1b[38:2::85:255:85m\x1b[38;2;85;255;85m\x1b[38:2:85:255:85m\x1b[48;5;34m\x1b[48:5:34m");
    idle.clear();
    for (const Token& t : tokens) idle.push_back(t.idle);
    EXPECT_EQ(idle, (std::vector<bool>{false, true, true, false, true}));

    // What an earlier update left set counts: the pen is not reset between updates.
    tokens = Tokenize("\x1b[97m\x1b[40m", {}, 80, "\x1b[37m\x1b[40m");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_FALSE(tokens[0].idle);
    EXPECT_TRUE(tokens[1].idle);
}
