// PC colours to the terminal's colour numbers.
#include "palette.h"

static int Colours = 8;

void SetPaletteColours(int colours) { Colours = colours; }

// Bits 0 and 2 swapped (PC blue 1 is the terminal's blue 4); colours 8-15
// as the terminal's bright colours where it has sixteen.
int TerminalColourOf(unsigned char pcColour) {
    int base = ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2);
    if ((pcColour & 8) != 0 && Colours >= 16) base += 8;
    return base;
}
