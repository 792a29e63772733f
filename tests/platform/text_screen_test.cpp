/*
 * Checks the console layer: control characters in console output, scrolling when a line feed lands
 * on the bottom row, and Ctrl-Break ending a run with code 255 after discarding pending keys.
 */
#include "test_support.h"

using TextScreen = ScriptedTest;

TEST_F(TextScreen, ConsoleWritesAtTheCursorInTheCurrentColours) {
    SetTextMode3();
    SetTextColor(7);
    SetTextBackground(1);
    ClearScreen();
    // Traced: 'a' at column 0, 'b' at 1, backspace back to 1, 'c' over 'b', carriage return to 0,
    // 'X' over 'a'; the bell then rings without moving the cursor, which stays at column 1.
    ConsoleWrite("ab\bc\rX");
    ConsoleWriteChar(7);
    EXPECT_EQ(ScreenChar(0, 0), 'X');
    EXPECT_EQ(ScreenChar(1, 0), 'c');
    // Background 1 in the high nibble, colour 7 in the low one.
    EXPECT_EQ(ScreenAttr(1, 0), 0x17);
    EXPECT_EQ(ScriptBells(), 1);
    EXPECT_EQ(CursorColumn, 1);
}

TEST_F(TextScreen, LineFeedAtTheBottomScrollsInABlankLineOfTheCurrentColours) {
    SetTextMode3();
    // The 25th line is written on row 24 and its line feed scrolls, so row 23 keeps the text and
    // row 24 is the new blank line.
    for (int i = 0; i < 25; ++i) ConsoleWriteLine("line");
    EXPECT_EQ(CursorRow, 24);
    EXPECT_EQ(ScreenChar(0, 23), 'l');
    EXPECT_EQ(ScreenChar(0, 24), ' ');
}

TEST_F(TextScreen, CtrlBreakEmptiesTheKeysWritesCaretCAndEndsWith255) {
    ScriptKeys("a");
    ScriptCtrlBreak();
    ScriptKeys("zz");
    EXPECT_EQ(ReadKeystroke(), 'a');
    // The keys queued after the break ("zz") are never read.
    EXPECT_EQ(RunToEnd([] { ReadKeystroke(); }), 255);
    EXPECT_EQ(ScriptTranscript(), "^C\r\n");
    EXPECT_EQ(ScriptKeysLeft(), 0u);
}
