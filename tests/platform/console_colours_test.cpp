// The console's current colours, built into the tests of each platform that
// keeps them: the foreground takes bits 0-3 and clears blink, the background
// takes bits 4-6, and the two in either order give the same colours.
#include <gtest/gtest.h>

#include "text_screen.h"

TEST(ConsoleColours, ForegroundAndBackgroundSetTheirOwnBitsAndTheForegroundClearsBlink) {
    struct ColourCase {
        Byte before;
        bool backgroundFirst;
        int foreground;  // -1: not set
        int background;  // -1: not set
        Byte after;
    };
    const ColourCase cases[] = {
        {0x07, false, 7, 0, 0x07},  {0x07, true, 7, 0, 0x07},     // light grey on black, as the launcher sets it
        {0xFF, false, 7, 0, 0x07},  {0xFF, true, 7, 0, 0x07},     // blink and every colour bit set before
        {0x9E, false, 7, 0, 0x07},  {0x9E, true, 7, 0, 0x07},     //
        {0x9E, false, 4, -1, 0x14}, {0x8F, false, 15, -1, 0x0F},  // the background and the foreground's high bit
        {0x1E, false, -1, 2, 0x2E}, {0x07, false, -1, 7, 0x77},   // the foreground stays
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "from " << int(c.before) << " with " << c.foreground << " on "
                                        << c.background << (c.backgroundFirst ? ", background first" : ""));
        CurrentAttribute = c.before;
        if (c.backgroundFirst && c.background >= 0) SetTextBackground(static_cast<Byte>(c.background));
        if (c.foreground >= 0) SetTextColor(static_cast<Byte>(c.foreground));
        if (!c.backgroundFirst && c.background >= 0) SetTextBackground(static_cast<Byte>(c.background));
        EXPECT_EQ(int(CurrentAttribute), int(c.after));
    }
}
