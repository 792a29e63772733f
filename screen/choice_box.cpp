// The choice box.
#include "screen.h"

void RunChoiceBox(const ShortString[], Byte, Byte&, const ShortString&, Byte& command) { command = CommandLeave; }

void DrawItemPlain() {}
