// The setup screen's colours as the terminal shows them, at each colour
// depth: every cell of the screen, the blanks around the field included,
// read back as RGB through the terminal emulator (with xterm's default
// palette) must be the colour the PC's attribute stands for there: the VGA
// colours exactly on a direct-colour terminal, the nearest entries of the
// 256-colour palette on a 256-colour one, the terminal's own colours where
// it has 16 or 8 or the user asks for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "demo_directory.h"
#include "picture_cells.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

const std::string Launcher = QUENDRAL_PATH;
const std::string Player = FAKE_PLAYER_PATH;

// RGB of each PC colour 0-15 at one depth.
using Palette = uint32_t[16];

// The VGA colours; black as #010101, the darkest grey a direct-colour
// description sends as RGB.
const Palette Vga = {0x010101, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The nearest 256-colour entries (cube levels 0, 95, 135, 175, 215, 255; greys 8 + 10n).
const Palette Cube = {0x000000, 0x0000AF, 0x00AF00, 0x00AFAF, 0xAF0000, 0xAF00AF, 0xAF5F00, 0xA8A8A8,
                      0x585858, 0x5F5FFF, 0x5FFF5F, 0x5FFFFF, 0xFF5F5F, 0xFF5FFF, 0xFFFF5F, 0xFFFFFF};
// xterm's own 16 colours, in PC order.
const Palette Xterm = {0x000000, 0x0000EE, 0x00CD00, 0x00CDCD, 0xCD0000, 0xCD00CD, 0xCDCD00, 0xE5E5E5,
                       0x7F7F7F, 0x5C5CFF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

std::string Hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

}  // namespace

TEST(Palette, EverySetupScreenAttributeReadsBackAsItsColourAtEachDepth) {
    struct Case {
        const char* term;
        const char* ownColours;  // QUENDRAL_TERMINAL_COLOURS, nullptr unset
        const uint32_t* palette;
        bool boldIsBright;  // 8 colours: bright foregrounds come as bold
    } cases[] = {
        {"xterm-direct", nullptr, Vga, false},   {"xterm-256color", nullptr, Cube, false},
        {"tmux-256color", nullptr, Cube, false}, {"xterm-256color", "1", Xterm, false},
        {"xterm-direct", "1", Xterm, true},      {"xterm", nullptr, Xterm, true},
    };
    const PictureCells field = ParsePicture(ReadPictureFile("screen/pictures/sound_card_box.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.ownColours ? " QUENDRAL_TERMINAL_COLOURS=1" : ""));
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        term.SetBoldIsBright(c.boldIsBright);
        Launch launch = demo.LaunchLauncher();
        launch.environment["TERM"] = c.term;
        if (c.ownColours) launch.environment["QUENDRAL_TERMINAL_COLOURS"] = c.ownColours;
        // One more column and row than the field: the blanks around it too.
        launch.rows = 26;
        launch.columns = 82;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(term.WaitFor(SoundCardTitle));
        ASSERT_TRUE(term.WaitQuiet());
        const CursorPosition origin = term.FieldOrigin();
        int wrong = 0;
        for (int row = 0; row < term.Rows(); ++row) {
            for (int column = 0; column < term.Columns(); ++column) {
                int x = column - origin.column;
                int y = row - origin.row;
                bool inField = x >= 0 && x < 80 && y >= 0 && y < 25;
                uint8_t attribute = inField ? field[static_cast<size_t>(y * 80 + x)].attribute : 0x07;
                Cell cell = term.At(column, row);
                uint32_t ink = c.palette[attribute & 15];
                uint32_t paper = c.palette[attribute >> 4];
                bool right = cell.foregroundRgb == ink && cell.backgroundRgb == paper && !cell.reverse &&
                             cell.bold == (c.boldIsBright && (attribute & 8) != 0) && !cell.otherColour;
                if (!right && ++wrong <= 5) {
                    ADD_FAILURE() << "column " << column << " row " << row << ": attribute " << std::hex
                                  << int(attribute) << " shows " << Hex(cell.foregroundRgb) << " on "
                                  << Hex(cell.backgroundRgb) << (cell.bold ? " bold" : "")
                                  << (cell.reverse ? " reverse" : "") << ", expected " << Hex(ink) << " on "
                                  << Hex(paper);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        ASSERT_TRUE(term.Type("<Esc>"));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}
