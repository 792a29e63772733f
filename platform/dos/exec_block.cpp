// The parameter block of MS-DOS function 4B00h, which DosExec (exec.S)
// hands to MS-DOS: shared by the launcher's RunProgram and the test programs.
#include "dos_calls.h"

// Fills the parameter block of MS-DOS function 4B00h: this program's
// environment, the tail as count, text and carriage return, and the two
// file control blocks of this program's own prefix.
void PrepareExec(DosExecBlock& block, uint8_t* tailBuffer, const char* tail, uint8_t length) {
    if (length > 126) length = 126;
    tailBuffer[0] = length;
    for (uint8_t i = 0; i < length; ++i) tailBuffer[1 + i] = static_cast<uint8_t>(tail[i]);
    tailBuffer[1 + length] = 13;
    uint16_t segment = ProgramSegment();
    block.environment = 0;
    block.tailOffset = static_cast<uint16_t>(NearAddress(tailBuffer));
    block.tailSegment = segment;
    block.fcb1Offset = 0x5C;
    block.fcb1Segment = segment;
    block.fcb2Offset = 0x6C;
    block.fcb2Segment = segment;
}
