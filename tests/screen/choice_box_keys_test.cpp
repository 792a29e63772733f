// The choice box's keys: one action per key, no wrap-around, PG UP refused
// on a list of 8 entries, and the answer written only on ENTER.
#include <vector>

#include "box_helpers.h"
#include "text_screen.h"

using ChoiceBoxKeys = ScriptedTest;

namespace {
// A key script: plain bytes, and scan codes of extended keys as -scan.
typedef std::vector<int> Keys;
const int Up = -ScanUp, Down = -ScanDown, PageUp = -ScanPageUp, PageDown = -ScanPageDown, Home = -ScanHome;

void Script(const Keys& keys) {
    for (int key : keys) {
        if (key < 0)
            ScriptExtendedKey(static_cast<Byte>(-key));
        else
            ScriptKeys(std::string(1, static_cast<char>(key)));
    }
}

// Entry indexes whose row is highlighted over the whole inside of the frame;
// every other entry row must be plain over the whole inside.
std::vector<int> HighlightedEntries(Byte count, Byte firstColumn, Byte lastColumn) {
    std::vector<int> highlighted;
    for (Byte i = 0; i < count; ++i) {
        Byte row = static_cast<Byte>(12 - count / 2 + i);
        Byte attribute = ScreenAttr(firstColumn, row);
        for (Byte column = firstColumn; column <= lastColumn; ++column)
            EXPECT_EQ(ScreenAttr(column, row), attribute) << "entry " << int(i) << " column " << int(column);
        if (attribute == HighlightAttribute)
            highlighted.push_back(i);
        else
            EXPECT_EQ(attribute, BoxAttribute) << "entry " << int(i);
    }
    return highlighted;
}

struct KeyCase {
    const char* name;
    Byte count;
    Byte selected;
    Keys keys;
    Byte command;  // '.' when the box is still waiting once the keys run out
    Byte selectedAfter;
    int highlighted;
    size_t keysLeft;
};

const KeyCase KeyCases[] = {
    {"ENTER at once accepts the entry on entry", 12, 5, {13}, 'P', 5, 5, 0},
    {"moving then ENTER accepts the new entry", 12, 5, {Down, Down, Up, 13}, 'P', 6, 6, 0},
    {"moving then ESC leaves, answer unchanged", 12, 5, {Down, Down, 27}, 'F', 5, 7, 0},
    {"moving then PG UP goes back, answer unchanged", 12, 5, {Down, PageUp}, 'U', 5, 6, 0},
    {"PG UP refused on 8 entries, the box keeps waiting", 8, 2, {PageUp}, '.', 2, 2, 0},
    {"PG UP refused on 8 entries, ENTER afterwards accepts", 8, 2, {PageUp, Down, 13}, 'P', 3, 3, 0},
    {"PG UP on 2 entries goes back", 2, 1, {PageUp}, 'U', 1, 1, 0},
    {"ESC on 8 entries leaves", 8, 0, {27}, 'F', 0, 0, 0},
    {"up on entry 0 stays", 8, 0, {Up, Up, 13}, 'P', 0, 0, 0},
    {"down on the last entry stays", 12, 11, {Down, 13}, 'P', 11, 11, 0},
    {"down to the last entry of 2 and no further", 2, 0, {Down, Down, Down, 13}, 'P', 1, 1, 0},
    {"letters H, P and I do nothing", 12, 3, {'H', 'P', 'I'}, '.', 3, 3, 0},
    {"other keys do nothing", 12, 3, {PageDown, Home, ' ', 'q', 'h'}, '.', 3, 3, 0},
    {"scan codes of ENTER and ESC never accept or leave", 12, 3, {-13, -27, -28, -1}, '.', 3, 3, 0},
    {"the box reads no key after deciding", 12, 4, {13, 27, Down}, 'P', 4, 4, 3},
};
}  // namespace

TEST_F(ChoiceBoxKeys, EachKeyDoesAtMostOneThing) {
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.name);
        ScriptReset();
        SetTextMode3();
        std::vector<ShortString> list = EntriesOfLengths(std::vector<int>(c.count, 9));
        Script(c.keys);
        BoxOutcome outcome = RunBox(list.data(), c.count, c.selected, Title("title"));
        EXPECT_EQ(outcome.command, c.command);
        EXPECT_EQ(outcome.selected, c.selectedAfter);
        // Nine-character entries: a box of 15, lowered to 14; inside columns 34 to 46.
        EXPECT_EQ(HighlightedEntries(c.count, 34, 46), std::vector<int>{c.highlighted});
        EXPECT_EQ(CursorColumn, 34);
        EXPECT_EQ(CursorRow, 12 - c.count / 2 + c.highlighted);
        EXPECT_EQ(ScriptKeysLeft(), c.keysLeft);
    }
}

TEST_F(ChoiceBoxKeys, MovingTheHighlightRepaintsBothRowsOverTheWholeInside) {
    SetTextMode3();
    std::vector<ShortString> list = EntriesOfLengths({3, 20, 5, 8, 11, 2, 7, 9, 10, 4, 6, 1});
    // Longest 20: box 26, half-width 13, inside columns 28 to 52.
    Script({Down});
    BoxOutcome outcome = RunBox(list.data(), 12, 3, Title("title"));
    EXPECT_EQ(outcome.command, CommandRunning);
    EXPECT_EQ(HighlightedEntries(12, 28, 52), std::vector<int>{4});
    EXPECT_EQ(ScreenChar(40 - 11 / 2, 6 + 4), 'e');
    EXPECT_EQ(ScreenChar(40 - 8 / 2, 6 + 3), 'd');
    EXPECT_EQ(ScreenAttr(40 - 8 / 2, 6 + 3), BoxAttribute);
}
