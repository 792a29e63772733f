// The colours of the setup screen as the terminal is told them: for each of
// the PC's 16 text colours, the colour number the terminal's setaf and
// setab capabilities take. Where the terminal can show any colour of the
// 256-colour palette or any RGB value, the setup screen comes in the PC's
// own palette (the VGA text colours), so it looks the same whatever the
// terminal's theme; otherwise in the terminal's own 8 or 16 colours.
#pragma once

#include <stdint.h>

#include "terminal_maps.h"

// The VGA text palette, as 0xRRGGBB: black #000000, blue #0000AA, ...,
// yellow #FFFF55, white #FFFFFF.
uint32_t PcColourRgb(unsigned char pcColour);

// The RGB value of entry `index` (16-255) of the usual 256-colour palette:
// the 6x6x6 cube (levels 0, 95, 135, 175, 215, 255) and the grey ramp (8
// to 238 in steps of 10).
uint32_t CubeColourRgb(int index);

// The colour number for PC colour 0-15 (bit 3 bright) at `depth`:
//   Colour8       the terminal's colour 0-7 (bright is shown as bold);
//   Colour16      the terminal's colour 0-15;
//   Colour256     the entry of the cube or grey ramp nearest the VGA value;
//   ColourDirect  the VGA value itself as 0xRRGGBB, except black, sent as
//                 #010101: direct-colour descriptions send the values below
//                 8 as the terminal's own colours 0-7;
//   ColourNone    -1.
int TerminalColourAt(ColourDepth depth, unsigned char pcColour);

// The depth for a terminal with `colours` colours (0 when it has none), of
// which `indexedColours` are its own palette's (the first 8 or 16 on a
// direct-colour terminal, all of them otherwise); `directColour` when its
// colour numbers are RGB values. `noColour`: the user asked for none
// (NO_COLOR); `ownColours`: the user asked for the terminal's own 16
// colours rather than the PC's palette.
ColourDepth ChooseColourDepth(int colours, int indexedColours, bool directColour, bool noColour, bool ownColours);

// Chooses the depth from the terminal description in use (colors, CO and
// RGB) and the environment (NO_COLOR, QUENDRAL_TERMINAL_COLOURS). Called
// once the terminal is set up; before that the depth is ColourNone.
void ChoosePalette();
// The chosen depth.
ColourDepth PaletteDepth();
// The colour number for PC colour 0-15 at the chosen depth (-1 without colours).
int TerminalColourOf(unsigned char pcColour);
