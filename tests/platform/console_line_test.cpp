// The line read at the prompt, as every platform edits it: typed characters
// echoed up to 126, BACKSPACE rubbing out the last, extended and control
// keys ignored, the line end echoed on ENTER and nothing read past it.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {
using ConsoleLine = ScriptedTest;
}  // namespace

TEST_F(ConsoleLine, EchoesTheLineAsEditedAndStopsAtEnter) {
    const std::string many(130, 'x');
    const std::string held(126, 'x');
    struct LineCase {
        const char* name;
        std::string keys;
        Byte scanCodeFirst;  // 0: none; else an extended key before the keys
        std::string echo;
        size_t keysLeft;
    };
    const LineCase cases[] = {
        {"plain text", "abc\r", 0, "abc\r\n", 0},
        {"backspace rubs out", "ab\b\bx\r", 0, "ab\b \b\b \bx\r\n", 0},
        {"backspace on nothing", "\b\ba\r", 0, "a\r\n", 0},
        {"at most 126 held", many + "\b!\r", 0, held + "\b \b!\r\n", 0},
        {"extended key edits nothing", "a\r", 72, "a\r\n", 0},
        {"control keys ignored",
         "\x01"
         "a\x1b\r",
         0, "a\r\n", 0},
        {"keys after enter stay", "k\rzz", 0, "k\r\n", 2},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptReset();
        if (c.scanCodeFirst != 0) ScriptExtendedKey(c.scanCodeFirst);
        ScriptKeys(c.keys);
        ConsoleReadLine();
        EXPECT_EQ(ScriptTranscript(), c.echo);
        EXPECT_EQ(ScriptKeysLeft(), c.keysLeft);
    }
}
