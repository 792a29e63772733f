// The sound card a DOS player is told about, and the card DOSBox emulates
// for it. The choice is read back from the response file the player is
// handed; one table turns it into DOSBox's sound settings. Where DOSBox
// offers no such port, IRQ or DMA channel for that card, the nearest one it
// offers is used (the lower of two equally near), and a note says so: the
// player is still told the user's answer.
#pragma once

#include <string>

// What the response file says: the device after "/D:", the hexadecimal
// port after "/PORT:$", the IRQ after "/IRQ:" and the DMA channel after
// "/DMA:" (-1 where absent).
struct SoundChoice {
    std::string device;
    int port = -1;
    int irq = -1;
    int dma = -1;
};

// Reads the choice from a response file's bytes; false when it names no device.
bool ReadSoundChoice(const std::string& response, SoundChoice& choice);

// The playback DMA channel of an ULTRASND value (its second field), or -1.
int UltrasoundDma(const std::string& value);

// DOSBox's sound settings for a choice.
struct EmulatedSound {
    bool known = false;    // the device is in the table
    std::string sections;  // configuration sections, one "name=value" a line
    std::string note;      // one line when a setting differs from the answer, else empty
};

// Maps a choice through the card table; `ultrasoundDma` is UltrasoundDma's
// result for the launcher's ULTRASND (-1 when unset).
EmulatedSound MapSoundChoice(const SoundChoice& choice, int ultrasoundDma);

// The value DOSBox offers nearest to `wanted` (ties go to the lower).
int NearestOffered(int wanted, const int* offered, int count);
