// The PC's colours on the terminal: which depth a terminal description and
// the user's variables give, and the colour number sent for each PC colour
// at each depth.
#include "palette.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <term.h>
#include <unistd.h>

#include <string>

namespace {

// Each PC colour's VGA value, the 256-colour entry nearest it and that
// entry's value.
struct PaletteRow {
    // The PC colour as 0xRRGGBB, the value PcColourRgb must return for that colour number.
    uint32_t vga;
    // The nearest entry can come from the grey ramp rather than the cube. For example, 0xAAAAAA
    // takes 248 (0xA8A8A8, off by 2 per channel) over the cube's 0xAFAFAF (off by 5).
    int entry;
    uint32_t entryRgb;
} const Expected[16] = {
    {0x000000, 16, 0x000000},  {0x0000AA, 19, 0x0000AF},  {0x00AA00, 34, 0x00AF00},  {0x00AAAA, 37, 0x00AFAF},
    {0xAA0000, 124, 0xAF0000}, {0xAA00AA, 127, 0xAF00AF}, {0xAA5500, 130, 0xAF5F00}, {0xAAAAAA, 248, 0xA8A8A8},
    {0x555555, 240, 0x585858}, {0x5555FF, 63, 0x5F5FFF},  {0x55FF55, 83, 0x5FFF5F},  {0x55FFFF, 87, 0x5FFFFF},
    {0xFF5555, 203, 0xFF5F5F}, {0xFF55FF, 207, 0xFF5FFF}, {0xFFFF55, 227, 0xFFFF5F}, {0xFFFFFF, 231, 0xFFFFFF},
};

// Each of the 16 PC colours is checked at every depth. For example, PC 9 (light blue) has pc & 7 =
// 1, so it gives ansi[1] = 4 on 8 colours, 4 + 8 = 12 on 16 colours, entry 63 on 256 colours and
// 0x5555FF direct.
TEST(Palette, EachPcColourAtEachDepth) {
    const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC order to the terminal's (red and blue swapped)
    for (unsigned char pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE(int(pc));
        EXPECT_EQ(PcColourRgb(pc), Expected[pc].vga);
        // At ColourNone no colour is sent, which TerminalColourAt signals with -1.
        EXPECT_EQ(TerminalColourAt(ColourNone, pc), -1);
        EXPECT_EQ(TerminalColourAt(Colour8, pc), ansi[pc & 7]);
        EXPECT_EQ(TerminalColourAt(Colour16, pc), ansi[pc & 7] + (pc & 8));
        EXPECT_EQ(TerminalColourAt(Colour256, pc), Expected[pc].entry);
        EXPECT_EQ(CubeColourRgb(Expected[pc].entry), Expected[pc].entryRgb);
        // Direct colour: the value itself, black as the darkest grey sent as RGB.
        EXPECT_EQ(TerminalColourAt(ColourDirect, pc), pc == 0 ? 0x010101 : static_cast<int>(Expected[pc].vga));
    }
    // The cube's corners and the grey ramp's ends.
    EXPECT_EQ(CubeColourRgb(21), 0x0000FFu);
    // Entry 196 is 16 + 36 × 5, full red with no green or blue. Entries 232 and 255 are the grey
    // ramp's ends: 0x08, and 0x08 + 10 × 23 = 0xEE.
    EXPECT_EQ(CubeColourRgb(196), 0xFF0000u);
    EXPECT_EQ(CubeColourRgb(232), 0x080808u);
    EXPECT_EQ(CubeColourRgb(255), 0xEEEEEEu);
}

TEST(Palette, DepthFromTheDescriptionAndTheUsersWishes) {
    // 0x1000000 is 2^24 colours, a count only a direct-colour description gives.
    const int direct = 0x1000000;
    struct Case {
        int colours, indexed;
        // rgb: the description marks direct colour. noColour: NO_COLOR is set. own: the program's
        // own variable asks for fewer colours.
        bool rgb, noColour, own;
        ColourDepth depth;
    } cases[] = {
        {0, 0, false, false, false, ColourNone},       {8, 8, false, false, false, Colour8},
        {8, 8, false, true, false, ColourNone},        {16, 16, false, false, false, Colour16},
        {88, 88, false, false, false, Colour16},       {256, 256, false, false, false, Colour256},
        {256, 256, false, false, true, Colour16},      {256, 256, false, true, true, ColourNone},
        {direct, 8, true, false, false, ColourDirect}, {direct, 8, true, false, true, Colour8},
        {direct, 16, true, false, true, Colour16},     {direct, 8, true, true, false, ColourNone},
        {256, 256, true, false, false, Colour256},
    };
    for (const Case& c : cases) {
        // NO_COLOR always wins and gives ColourNone. The own variable caps the depth at the
        // indexed count or 16, so 256 gives Colour16 and direct with 8 indexed gives Colour8. An
        // 88-colour description falls back to Colour16, and rgb with only 256 colours stays
        // Colour256.
        EXPECT_EQ(ChooseColourDepth(c.colours, c.indexed, c.rgb, c.noColour, c.own), c.depth)
            << c.colours << " colours, " << c.indexed << " indexed, rgb " << c.rgb << ", NO_COLOR " << c.noColour
            << ", own " << c.own;
    }
}

// Real descriptions as installed, with the variables set and unset.
TEST(Palette, ChosenFromInstalledDescriptions) {
    struct Case {
        const char* term;
        // A null pointer means the variable is unset for that case.
        const char* noColour;
        const char* own;
        ColourDepth depth;
    } cases[] = {
        {"xterm-direct", nullptr, nullptr, ColourDirect},
        {"xterm-direct", nullptr, "1", Colour8},
        {"xterm-direct16", nullptr, "1", Colour16},
        {"xterm-256color", nullptr, nullptr, Colour256},
        {"xterm-256color", nullptr, "", Colour256},
        {"xterm-256color", nullptr, "yes", Colour16},
        {"xterm-256color", "1", nullptr, ColourNone},
        {"tmux-256color", nullptr, nullptr, Colour256},
        {"xterm", nullptr, nullptr, Colour8},
        {"linux", nullptr, nullptr, Colour8},
        {"vt100", nullptr, nullptr, ColourNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " NO_COLOR=" + (c.noColour ? c.noColour : "(unset)") +
                     " QUENDRAL_TERMINAL_COLOURS=" + (c.own ? c.own : "(unset)"));
        int status = 0;
        // The description comes from the installed terminfo database, and a case fails here when
        // the type is not installed.
        ASSERT_EQ(setupterm(c.term, STDOUT_FILENO, &status), OK) << "terminal description missing";
        // Sets or clears each variable so every case sees only its own values and none left from
        // the case before.
        auto set = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("NO_COLOR", c.noColour);
        set("QUENDRAL_TERMINAL_COLOURS", c.own);
        // Called after the description is loaded and both variables are set, so the choice
        // reflects this case alone.
        ChoosePalette();
        EXPECT_EQ(PaletteDepth(), c.depth);
        // The mapping used at run time must agree with TerminalColourAt at the chosen depth,
        // checked here for PC colour 10.
        EXPECT_EQ(TerminalColourOf(10), TerminalColourAt(c.depth, 10));
        // Frees the description so the next setupterm starts from a fresh one.
        del_curterm(cur_term);
    }
    // Clears both variables so later tests do not inherit the last case's values.
    unsetenv("NO_COLOR");
    unsetenv("QUENDRAL_TERMINAL_COLOURS");
}

}  // namespace
