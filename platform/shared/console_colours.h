// The console's current colours, as an attribute byte: foreground in bits
// 0-3, background in bits 4-6, blink in bit 7. Console writes and
// ClearScreen use them; SetTextColor and SetTextBackground change them.
#pragma once

#include "platform.h"

extern Byte CurrentAttribute;
