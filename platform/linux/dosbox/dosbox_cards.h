// The sound card a DOS player is told about, and the card DOSBox emulates
// for it. The choice is read back from the response file the player is
// handed; one table turns it into DOSBox's sound settings. Where DOSBox
// offers no such port, IRQ or DMA channel for that card, the nearest one it
// offers is used (the lower of two equally near), and a note says that the
// demo, which is still told the user's answer, will find no card there,
// and which settings work.
#pragma once

#include <stddef.h>

// What the response file says: the device after "/D:", the hexadecimal
// port after "/PORT:$", the IRQ after "/IRQ:" and the DMA channel after
// "/DMA:" (-1 where absent).
struct SoundChoice {
    char device[32] = {};    // cut to 31 bytes
    bool deviceCut = false;  // longer than that, or holding a zero byte: no device of the table
    int port = -1;
    int irq = -1;
    int dma = -1;
};

// Reads the choice from a response file's bytes; false when it names no device.
bool ReadSoundChoice(const char* response, size_t size, SoundChoice& choice);

// The playback DMA channel of an ULTRASND value (its second field), or -1.
int UltrasoundDma(const char* value);

// DOSBox's sound settings for a choice. Both texts are bounded by the table
// and by numbers of at most 0xffff, so they always fit.
struct EmulatedSound {
    bool known = false;       // the device is in the table
    char sections[256] = {};  // configuration sections, one "name=value" a line
    char note[480] = {};      // lines of at most NoteWidth characters, separated by
                              // line feeds, when a setting differs from the answer; else empty
};

// The longest line of a note: it fits the screen's 80 columns.
const size_t NoteWidth = 79;

// Maps a choice through the card table; `ultrasoundDma` is UltrasoundDma's
// result for the launcher's ULTRASND (-1 when unset).
EmulatedSound MapSoundChoice(const SoundChoice& choice, int ultrasoundDma);
