// Where the choice box puts its frame, entries and title.
#include <vector>

#include "box_helpers.h"
#include "text_screen.h"

using ChoiceBox = ScriptedTest;

namespace {
// The first and last columns of one entry's text, for checking that it stops exactly at both ends.
struct EntryPlace {
    int entry, firstColumn, lastColumn;  // where the entry's text stands
};

struct Geometry {
    const char* name;
    std::vector<int> lengths;
    // The sides follow the longest entry plus 6, lowered to even, halved around column 40. For the
    // sound card list: 35 + 6 = 41, lowered to 40, half 20, giving sides 20 and 60. The rows put
    // entry i at 12 − count/2 + i with a frame row above and below, so 8 entries give edges 7 and
    // 16.
    int left, right, top, bottom;  // frame sides and edges
    int firstTextColumn;
    std::vector<EntryPlace> texts;
};

// The worked examples, a 12-entry list, and an even longest entry (no lowering).
const Geometry Geometries[] = {
    {"sound card list", {17, 26, 24, 23, 21, 12, 35, 8}, 20, 60, 7, 16, 21, {{6, 23, 57}, {0, 32, 48}, {7, 36, 43}}},
    {"start list", {17, 13}, 29, 51, 10, 13, 30, {{0, 32, 48}, {1, 34, 46}}},
    {"12 entries of 7", std::vector<int>(12, 7), 34, 46, 5, 18, 35, {{0, 37, 43}, {11, 37, 43}}},
    {"even longest entry", {12, 5}, 31, 49, 10, 13, 32, {{0, 34, 45}, {1, 38, 42}}},
};
}  // namespace

TEST_F(ChoiceBox, GeometryOfTheWorkedExamplesCellForCell) {
    for (const Geometry& g : Geometries) {
        SCOPED_TRACE(g.name);
        ScriptReset();
        SetTextMode3();
        DrawBackdrop();
        // A copy of the backdrop as character and attribute byte pairs, so every cell outside the
        // frame can be checked as untouched.
        std::vector<Byte> before(ScreenCells, ScreenCells + sizeof ScreenCells);
        std::vector<ShortString> list = EntriesOfLengths(g.lengths);
        const Byte count = static_cast<Byte>(g.lengths.size());
        // Highlighting the last entry puts the highlight away from the first row.
        const Byte highlighted = count - 1;
        // A 50-character title fills the whole title area of the top bar.
        BoxOutcome outcome = RunBox(list.data(), count, highlighted, Title(std::string(50, 't').c_str()));
        ASSERT_EQ(outcome.command, CommandRunning);

        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                Byte ch = ScreenChar(column, row), attr = ScreenAttr(column, row);
                bool inRows = row >= g.top && row <= g.bottom, inColumns = column >= g.left && column <= g.right;
                // The title area is checked first because row 0 is otherwise outside every box.
                if (row == 0 && column >= 15 && column <= 64) {
                    EXPECT_EQ(ch, 't');
                    EXPECT_EQ(attr, BarAttribute);
                } else if (!inRows || !inColumns) {
                    int i = (row * 80 + column) * 2;
                    EXPECT_EQ(ch, before[i]) << "outside the box at (" << column << ", " << row << ")";
                    EXPECT_EQ(attr, before[i + 1]) << "outside the box at (" << column << ", " << row << ")";
                } else if (row == g.top || row == g.bottom) {
                    // Each corner of the top and bottom edges has its own code, and the cells
                    // between the corners take 196.
                    Byte expected = column == g.left    ? (row == g.top ? 218 : 192)
                                    : column == g.right ? (row == g.top ? 191 : 217)
                                                        : 196;
                    EXPECT_EQ(ch, expected) << "edge at (" << column << ", " << row << ")";
                    EXPECT_EQ(attr, BoxAttribute);
                } else if (column == g.left || column == g.right) {
                    EXPECT_EQ(ch, 179) << "side at (" << column << ", " << row << ")";
                    EXPECT_EQ(attr, BoxAttribute);
                } else {
                    // The row just below the top edge holds entry 0.
                    int entry = row - g.top - 1;
                    EXPECT_EQ(attr, entry == highlighted ? HighlightAttribute : BoxAttribute)
                        << "entry " << entry << " at column " << column;
                    // Text starts at 40 − n/2: an entry of 35 takes columns 23 to 57, and one of
                    // 17 takes 32 to 48.
                    int n = g.lengths[entry], start = 40 - n / 2;
                    Byte text = column >= start && column < start + n ? static_cast<Byte>('a' + entry) : ' ';
                    EXPECT_EQ(ch, text) << "entry " << entry << " at column " << column;
                }
            }
        }
        for (const EntryPlace& place : g.texts) {
            Byte row = static_cast<Byte>(g.top + 1 + place.entry);
            // The blank on each side shows that the text ends exactly at the recorded columns.
            EXPECT_EQ(ScreenChar(place.firstColumn - 1, row), ' ');
            EXPECT_EQ(ScreenChar(place.firstColumn, row), 'a' + place.entry);
            EXPECT_EQ(ScreenChar(place.lastColumn, row), 'a' + place.entry);
            EXPECT_EQ(ScreenChar(place.lastColumn + 1, row), ' ');
        }
        // The hidden cursor stands on the first text cell of the highlighted row.
        EXPECT_EQ(CursorColumn, g.firstTextColumn);
        // The cursor stays on the highlighted row, one column in from the left side.
        EXPECT_EQ(CursorRow, g.top + 1 + highlighted);
    }
}

TEST_F(ChoiceBox, TitleFillsColumns15To64OfTheTopBarAndNothingElse) {
    SetTextMode3();
    std::vector<ShortString> list = EntriesOfLengths({4, 4});
    const char* title = "Select which port you want to use as silent output";
    ScriptKeys("\r");
    RunBox(list.data(), 2, 0, Title(title));
    for (Byte column = 0; column < 80; ++column) {
        // Row 0 outside columns 15 to 64 stays blank, but the whole bar keeps the bar attribute.
        Byte expected = column >= 15 && column <= 64 ? static_cast<Byte>(title[column - 15]) : ' ';
        EXPECT_EQ(ScreenChar(column, 0), expected) << "column " << int(column);
        EXPECT_EQ(ScreenAttr(column, 0), BarAttribute) << "column " << int(column);
    }

    // A shorter title still takes all 50 cells, blank after its end.
    ScriptKeys("\r");
    // A second box over the same screen, so the old title is still there to be overwritten.
    RunBox(list.data(), 2, 0, Title("Short"));
    // "Short" covers columns 15 to 19; columns 20 to 64 must be blanked even though the longer
    // title stood there.
    EXPECT_EQ(ScreenChar(19, 0), 't');
    for (Byte column = 20; column <= 64; ++column) EXPECT_EQ(ScreenChar(column, 0), ' ') << int(column);
}
