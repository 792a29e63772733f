// The setup screen's cells straight into the colour text memory at
// B800:0000, and the cursor's shape and place through the BIOS.
#include "dos_platform.h"

// One character and attribute into the colour text memory.
void WriteScreenCell(Word index, Byte character, Byte attribute) {
    if (index >= ScreenCellCount) return;
    FarWrite16(ColourText, static_cast<uint16_t>(index * 2), static_cast<uint16_t>(character | (attribute << 8)));
}

// The cursor's scan lines through the BIOS; a start below the end hides it.
void SetCursorShape(Byte startLine, Byte endLine) {
    DosRegisters r = RegistersWithAx(0x0100);
    r.cx = (static_cast<uint32_t>(startLine) << 8) | endLine;
    CallVideo(r);
}

// Moves the cursor of the active page.
void SetCursorPosition(Byte column, Byte row) { PlaceCursor(FarRead8(BiosData, 0x62) & 7, column, row); }
