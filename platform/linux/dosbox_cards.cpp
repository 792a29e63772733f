// The card table: the devices a response file names, and the DOSBox card
// and settings each becomes.
#include "dosbox_cards.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

enum class Card { Ultrasound, Soundblaster, Silence };

// Values DOSBox accepts for each card's settings.
const int SoundblasterPorts[] = {0x220, 0x240, 0x260, 0x280, 0x2a0, 0x2c0, 0x2e0, 0x300};
const int UltrasoundPorts[] = {0x220, 0x240, 0x260, 0x280, 0x2a0, 0x2c0, 0x2e0, 0x300};
const int CardIrqs[] = {3, 5, 7, 9, 10, 11, 12};
const int CardDmas[] = {0, 1, 3, 5, 6, 7};

struct CardRow {
    const char* device;  // after "/D:" in the response file
    Card card;
    const char* name;    // in the note
    const char* sbtype;  // DOSBox's Soundblaster type
};

// The response file names the player's driver, not the entry chosen: both
// stereo entries write "DMA-SB-Stereo", the Soundblaster Pro's stereo mode;
// the four mono entries "DMA-SB-Mono", a Soundblaster 2.0's mono playback.
// A DMA channel of 5 to 7 exists only on a Soundblaster 16, which then
// replaces either type.
const CardRow CardTable[] = {
    {"GUS", Card::Ultrasound, "Gravis Ultrasound", "none"},
    {"DMA-SB-Stereo", Card::Soundblaster, "Soundblaster", "sbpro2"},
    {"DMA-SB-Mono", Card::Soundblaster, "Soundblaster", "sb2"},
    {"Silence", Card::Silence, "", "none"},
};

int Count(const int* begin, const int* end) { return static_cast<int>(end - begin); }

// The digits at `at` in `base`, or -1 when there are none.
int NumberAt(const std::string& text, size_t at, int base) {
    if (at >= text.size()) return -1;
    const char* start = text.c_str() + at;
    char* end = nullptr;
    long value = strtol(start, &end, base);
    if (end == start || *start == '-' || *start == '+' || *start == ' ' || value > 0xffff) return -1;
    return static_cast<int>(value);
}

// The number after the first `key` in `text`, or -1.
int NumberAfter(const std::string& text, const char* key, int base) {
    size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    return NumberAt(text, at + std::char_traits<char>::length(key), base);
}

// Hexadecimal digits, in lower case for DOSBox, upper case for the user.
std::string Hex(int value, bool upper = false) {
    char text[16];
    snprintf(text, sizeof text, upper ? "%X" : "%x", static_cast<unsigned>(value));
    return text;
}

std::string Decimal(int value) { return std::to_string(value); }

// Collects the settings that differ from the answers, for the note.
struct Differences {
    std::string asked;
    std::string used;
    void Add(const char* what, const std::string& answer, const std::string& setting) {
        if (!asked.empty()) {
            asked += ", ";
            used += ", ";
        }
        asked += std::string(what) + " " + answer;
        used += std::string(what) + " " + setting;
    }
};

// The offered IRQ for an answer; IRQ 2 is IRQ 9 on an AT, where the BIOS hands it on.
int EmulatedIrq(int irq) {
    return irq == 2 ? 9 : NearestOffered(irq, CardIrqs, Count(std::begin(CardIrqs), std::end(CardIrqs)));
}

// Adds "name=value" for a port, IRQ and DMA channel, noting each that DOSBox lacks.
void AddResources(std::string& out, Differences& differences, const char* portName, const int* ports, int portCount,
                  const char* irqName, const char* dmaName, int port, int irq, int dma) {
    if (port >= 0) {
        int used = NearestOffered(port, ports, portCount);
        out += std::string(portName) + "=" + Hex(used) + "\n";
        if (used != port) differences.Add("port", Hex(port, true), Hex(used, true));
    }
    if (irq >= 0) {
        int used = EmulatedIrq(irq);
        out += std::string(irqName) + "=" + Decimal(used) + "\n";
        if (used != irq && irq != 2) differences.Add("IRQ", Decimal(irq), Decimal(used));
    }
    if (dma >= 0) {
        int used = NearestOffered(dma, CardDmas, Count(std::begin(CardDmas), std::end(CardDmas)));
        out += std::string(dmaName) + "=" + Decimal(used) + "\n";
        if (used != dma) differences.Add("DMA", Decimal(dma), Decimal(used));
    }
}

}  // namespace

// The device, port, IRQ and DMA channel named in the response file.
bool ReadSoundChoice(const std::string& response, SoundChoice& choice) {
    choice = SoundChoice();
    size_t at = response.find("/D:");
    if (at == std::string::npos) return false;
    size_t end = response.find_first_of(" \r\n", at + 3);
    choice.device = response.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
    choice.port = NumberAfter(response, "/PORT:$", 16);
    choice.irq = NumberAfter(response, "/IRQ:", 10);
    choice.dma = NumberAfter(response, "/DMA:", 10);
    return !choice.device.empty();
}

// The second field of ULTRASND, when it is a number.
int UltrasoundDma(const std::string& value) {
    size_t comma = value.find(',');
    if (comma == std::string::npos) return -1;
    int dma = NumberAt(value, comma + 1, 10);
    size_t after = value.find_first_not_of("0123456789", comma + 1);
    if (after != std::string::npos && value[after] != ',') return -1;
    return dma;
}

// The nearest offered value; the lower of two equally near.
int NearestOffered(int wanted, const int* offered, int count) {
    int best = offered[0];
    for (int i = 1; i < count; ++i) {
        int distance = abs(offered[i] - wanted), bestDistance = abs(best - wanted);
        if (distance < bestDistance || (distance == bestDistance && offered[i] < best)) best = offered[i];
    }
    return best;
}

// The card table's settings for the choice, with the note of what differs.
EmulatedSound MapSoundChoice(const SoundChoice& choice, int ultrasoundDma) {
    EmulatedSound sound;
    const CardRow* row = nullptr;
    for (const CardRow& candidate : CardTable)
        if (choice.device == candidate.device) row = &candidate;
    if (row == nullptr) return sound;
    sound.known = true;

    Differences differences;
    std::string& out = sound.sections;
    switch (row->card) {
    case Card::Ultrasound:
        out += "[sblaster]\nsbtype=none\n[gus]\ngus=true\n";
        AddResources(out, differences, "gusbase", UltrasoundPorts,
                     Count(std::begin(UltrasoundPorts), std::end(UltrasoundPorts)), "gusirq", "gusdma", choice.port,
                     choice.irq, ultrasoundDma);
        break;
    case Card::Soundblaster: {
        bool sixteenBit = choice.dma >= 5;
        out += std::string("[sblaster]\nsbtype=") + (sixteenBit ? "sb16" : row->sbtype) + "\n";
        AddResources(out, differences, "sbbase", SoundblasterPorts,
                     Count(std::begin(SoundblasterPorts), std::end(SoundblasterPorts)), "irq", "dma", choice.port,
                     choice.irq, choice.dma);
        // A Soundblaster 16 plays its 16-bit sound on the one channel the player was told.
        if (sixteenBit) out += "hdma=" + Decimal(choice.dma) + "\n";
        out += "[gus]\ngus=false\n";
        break;
    }
    case Card::Silence:
        out +=
            "[mixer]\nnosound=true\n[sblaster]\nsbtype=none\noplmode=none\n[gus]\ngus=false\n"
            "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[midi]\nmpu401=none\n";
        break;
    }
    if (!differences.asked.empty())
        sound.note = "DOSBox cannot set the " + std::string(row->name) + " to " + differences.asked + "; it uses " +
                     differences.used + ".";
    return sound;
}
