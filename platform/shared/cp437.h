// Code page 437, the character set of the PC's text screen, as Unicode.
#pragma once

#include <stdint.h>

extern const uint16_t Cp437ToUnicode[256];
