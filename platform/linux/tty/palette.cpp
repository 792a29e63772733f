// The PC's colours as terminal colour numbers, at each colour depth.
#include "palette.h"

#include <curses.h>
#include <stdlib.h>
#include <term.h>

static const uint32_t VgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Direct-colour descriptions send colour numbers below 8 as the terminal's
// own colours; this is the darkest neutral grey they send as RGB.
static const uint32_t DirectBlack = 0x010101;

static ColourDepth ChosenDepth = ColourNone;

uint32_t PcColourRgb(unsigned char pcColour) { return VgaColours[pcColour & 15]; }

uint32_t CubeColourRgb(int index) {
    if (index >= 232) {
        uint32_t level = static_cast<uint32_t>(8 + (index - 232) * 10);
        return level << 16 | level << 8 | level;
    }
    static const uint32_t levels[6] = {0, 95, 135, 175, 215, 255};
    int cube = index - 16;
    return levels[cube / 36] << 16 | levels[cube / 6 % 6] << 8 | levels[cube % 6];
}

// Squared distance between two RGB values.
static long Distance(uint32_t a, uint32_t b) {
    long distance = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        long d = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
        distance += d * d;
    }
    return distance;
}

// The entry of the cube or grey ramp nearest `rgb` (the first of equally near ones).
static int NearestCubeColour(uint32_t rgb) {
    int best = 16;
    for (int index = 17; index < 256; ++index)
        if (Distance(CubeColourRgb(index), rgb) < Distance(CubeColourRgb(best), rgb)) best = index;
    return best;
}

int TerminalColourAt(ColourDepth depth, unsigned char pcColour) {
    pcColour &= 15;
    switch (depth) {
    case ColourNone:
        return -1;
    case Colour8:
        return CursesColour(pcColour & 7);
    case Colour16:
        return CursesColour(pcColour & 7) + (pcColour & 8);
    case Colour256:
        return NearestCubeColour(VgaColours[pcColour]);
    case ColourDirect:
        return static_cast<int>(pcColour == 0 ? DirectBlack : VgaColours[pcColour]);
    }
    return -1;
}

ColourDepth ChooseColourDepth(int colours, int indexedColours, bool directColour, bool noColour, bool ownColours) {
    if (noColour || colours < 8) return ColourNone;
    if (directColour && colours >= 0x1000000) {
        if (!ownColours) return ColourDirect;
        return indexedColours >= 16 ? Colour16 : Colour8;
    }
    if (colours >= 256 && !ownColours) return Colour256;
    return colours >= 16 ? Colour16 : Colour8;
}

// True when the variable is set to something.
static bool IsSet(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != 0;
}

// True when the description holds the capability `name` in any of its forms.
static bool HasCapability(const char* name) {
    char* text = tigetstr(name);
    return tigetflag(name) > 0 || tigetnum(name) > 0 || (text != nullptr && text != reinterpret_cast<char*>(-1));
}

void ChoosePalette() {
    int colours = tigetnum("colors");
    if (colours < 0) colours = 0;
    bool direct = HasCapability("RGB");
    int indexed = tigetnum("CO");
    if (indexed <= 0) indexed = direct ? 8 : colours;
    ChosenDepth = ChooseColourDepth(colours, indexed, direct, IsSet("NO_COLOR"), IsSet("QUENDRAL_TERMINAL_COLOURS"));
}

ColourDepth PaletteDepth() { return ChosenDepth; }

int TerminalColourOf(unsigned char pcColour) { return TerminalColourAt(ChosenDepth, pcColour); }
