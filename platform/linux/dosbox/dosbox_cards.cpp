// The card table: the devices a response file names, and the DOSBox card
// and settings each becomes.
#include "dosbox_cards.h"

#include <stdlib.h>
#include <string.h>

#include "text_buffer.h"

namespace {

enum class Card { Ultrasound, Soundblaster, Silence };

// Values DOSBox accepts for the settings of either card.
const int CardPorts[] = {0x220, 0x240, 0x260, 0x280, 0x2a0, 0x2c0, 0x2e0, 0x300};
const int CardIrqs[] = {3, 5, 7, 9, 10, 11, 12};
const int CardDmas[] = {0, 1, 3, 5, 6, 7};

template <typename T, int N>
constexpr int Count(const T (&)[N]) {
    return N;
}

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

// The value of a digit in `base`, or -1.
int DigitValue(char c, int base) {
    int value = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    return value < base ? value : -1;
}

// The number at `at` (before `end`) as strtol reads it, blanks, a sign and a
// "0x" of base 16 included; -1 when there is none, when it starts with a
// sign or a space, is below 0 or is above 0xffff.
int NumberAt(const char* at, const char* end, int base) {
    if (at >= end || *at == '-' || *at == '+' || *at == ' ') return -1;
    while (at < end && *at != 0 && strchr(" \t\n\v\f\r", *at) != nullptr) ++at;
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+')) ++at;
    if (base == 16 && end - at > 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X') && DigitValue(at[2], 16) >= 0)
        at += 2;
    long value = 0;
    const char* digits = at;
    for (int digit; at < end && (digit = DigitValue(*at, base)) >= 0; ++at)
        if (value <= 0xffff) value = value * base + digit;
    if (at == digits || value > 0xffff || (negative && value != 0)) return -1;
    return static_cast<int>(value);
}

// Where `key` first stands in the bytes, or nullptr.
const char* Find(const char* bytes, size_t size, const char* key) {
    return static_cast<const char*>(memmem(bytes, size, key, strlen(key)));
}

// The number after the first `key` in the bytes, or -1.
int NumberAfter(const char* bytes, size_t size, const char* key, int base) {
    const char* at = Find(bytes, size, key);
    return at != nullptr ? NumberAt(at + strlen(key), bytes + size, base) : -1;
}

// Adds a value: ports in hexadecimal (upper case for the user, lower for DOSBox), the rest in decimal.
void AddValue(TextBuffer& out, int value, bool hex, bool upper) {
    if (hex)
        out.AddHex(static_cast<unsigned>(value), upper);
    else
        out.AddDecimal(static_cast<unsigned>(value));
}

// Adds "what value" to a list of them, after ", " when it is not the first.
void AddItem(TextBuffer& out, const char* what, int value, bool hex) {
    if (out.Length() != 0) out.Add(", ");
    out.Add(what).Add(" ");
    AddValue(out, value, hex, true);
}

// Adds the values DOSBox offers for a setting: "what a, b, c or d".
void AddOffered(TextBuffer& out, const char* what, const int* offered, int count, bool hex) {
    out.Add(what).Add(" ");
    for (int i = 0; i < count; ++i) {
        if (i != 0) out.Add(i + 1 == count ? " or " : ", ");
        AddValue(out, offered[i], hex, true);
    }
}

// Collects the settings that differ from the answers, for the note: what
// was asked, what DOSBox uses instead, and what would work.
struct Differences {
    char asked[64];
    char used[64];
    char offered[160];
    TextBuffer askedText{asked};
    TextBuffer usedText{used};
    TextBuffer offeredText{offered};
    void Add(const char* what, int answer, int setting, bool hex, const int* values, int count) {
        AddItem(askedText, what, answer, hex);
        AddItem(usedText, what, setting, hex);
        if (offeredText.Length() != 0) offeredText.Add("; ");
        AddOffered(offeredText, what, values, count, hex);
    }
};

// Copies the text into `lines`, broken at blanks into lines of at most
// `width` characters separated by line feeds (a line feed in the text
// starts a new line too); a longer word stands alone on its line.
void Wrap(const char* text, TextBuffer& lines, size_t width) {
    size_t column = 0;
    while (*text != 0) {
        if (*text == '\n') {
            lines.Add("\n");
            column = 0;
            ++text;
            continue;
        }
        size_t blanks = strspn(text, " ");
        size_t word = strcspn(text + blanks, " \n");
        if (column != 0 && column + blanks + word > width) {
            lines.Add("\n");
            column = 0;
        } else if (column != 0) {
            lines.Add(text, blanks);
            column += blanks;
        }
        lines.Add(text + blanks, word);
        column += word;
        text += blanks + word;
    }
}

// The IRQs that work: IRQ 2 too, which becomes IRQ 9.
const int WorkingIrqs[] = {2, 3, 5, 7, 9, 10, 11, 12};

// The nearest offered value; the lower of two equally near.
int NearestOffered(int wanted, const int* offered, int count) {
    int best = offered[0];
    for (int i = 1; i < count; ++i) {
        int distance = abs(offered[i] - wanted), bestDistance = abs(best - wanted);
        if (distance < bestDistance || (distance == bestDistance && offered[i] < best)) best = offered[i];
    }
    return best;
}

// The offered IRQ for an answer; IRQ 2 is IRQ 9 on an AT, where the BIOS hands it on.
int EmulatedIrq(int irq) { return irq == 2 ? 9 : NearestOffered(irq, CardIrqs, Count(CardIrqs)); }

// Adds "name=value" and a line end.
void AddSetting(TextBuffer& out, const char* name, int value, bool hex) {
    out.Add(name).Add("=");
    AddValue(out, value, hex, false);
    out.Add("\n");
}

// Adds "name=value" for a port, IRQ and DMA channel, noting each that DOSBox lacks.
// A DMA channel that differs is noted only when the player reads it from
// the response file (`dmaNoted`): the Ultrasound's comes from ULTRASND,
// which DOSBox sets to the channel it emulates.
void AddResources(TextBuffer& out, Differences& differences, const char* portName, const char* irqName,
                  const char* dmaName, int port, int irq, int dma, bool dmaNoted) {
    if (port >= 0) {
        int used = NearestOffered(port, CardPorts, Count(CardPorts));
        AddSetting(out, portName, used, true);
        if (used != port) differences.Add("port", port, used, true, CardPorts, Count(CardPorts));
    }
    if (irq >= 0) {
        int used = EmulatedIrq(irq);
        AddSetting(out, irqName, used, false);
        if (used != irq && irq != 2) differences.Add("IRQ", irq, used, false, WorkingIrqs, Count(WorkingIrqs));
    }
    if (dma >= 0) {
        int used = NearestOffered(dma, CardDmas, Count(CardDmas));
        AddSetting(out, dmaName, used, false);
        if (used != dma && dmaNoted) differences.Add("DMA", dma, used, false, CardDmas, Count(CardDmas));
    }
}

}  // namespace

// The device, port, IRQ and DMA channel named in the response file.
bool ReadSoundChoice(const char* response, size_t size, SoundChoice& choice) {
    choice = SoundChoice();
    const char* at = Find(response, size, "/D:");
    if (at == nullptr) return false;
    const char* start = at + 3;
    const char* end = start;
    while (end < response + size && *end != ' ' && *end != '\r' && *end != '\n') ++end;
    size_t length = static_cast<size_t>(end - start);
    TextBuffer device(choice.device);
    device.Add(start, length);
    choice.deviceCut = device.Cut() || memchr(start, 0, length) != nullptr;
    choice.port = NumberAfter(response, size, "/PORT:$", 16);
    choice.irq = NumberAfter(response, size, "/IRQ:", 10);
    choice.dma = NumberAfter(response, size, "/DMA:", 10);
    return length != 0;
}

// The second field of ULTRASND, when it is a number followed by a comma or the end.
int UltrasoundDma(const char* value) {
    const char* comma = strchr(value, ',');
    if (comma == nullptr) return -1;
    const char* after = comma + 1 + strspn(comma + 1, "0123456789");
    if (*after != 0 && *after != ',') return -1;
    return NumberAt(comma + 1, comma + 1 + strlen(comma + 1), 10);
}

// The card table's settings for the choice, with the note of what differs.
EmulatedSound MapSoundChoice(const SoundChoice& choice, int ultrasoundDma) {
    EmulatedSound sound;
    const CardRow* row = nullptr;
    for (const CardRow& candidate : CardTable)
        if (!choice.deviceCut && strcmp(choice.device, candidate.device) == 0) row = &candidate;
    if (row == nullptr) return sound;
    sound.known = true;

    Differences differences;
    TextBuffer out(sound.sections);
    switch (row->card) {
    case Card::Ultrasound:
        out.Add("[sblaster]\nsbtype=none\n[gus]\ngus=true\n");
        AddResources(out, differences, "gusbase", "gusirq", "gusdma", choice.port, choice.irq, ultrasoundDma, false);
        break;
    case Card::Soundblaster: {
        bool sixteenBit = choice.dma >= 5;
        out.Add("[sblaster]\nsbtype=").Add(sixteenBit ? "sb16" : row->sbtype).Add("\n");
        AddResources(out, differences, "sbbase", "irq", "dma", choice.port, choice.irq, choice.dma, true);
        // A Soundblaster 16 plays its 16-bit sound on the one channel the player was told.
        if (sixteenBit) AddSetting(out, "hdma", choice.dma, false);
        out.Add("[gus]\ngus=false\n");
        break;
    }
    case Card::Silence:
        out.Add(
            "[mixer]\nnosound=true\n[sblaster]\nsbtype=none\noplmode=none\n[gus]\ngus=false\n"
            "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[midi]\nmpu401=none\n");
        break;
    }
    if (differences.askedText.Length() != 0) {
        char text[sizeof sound.note];
        TextBuffer said(text);
        said.Add("The demo will find no ").Add(row->name).Add(" at ").Add(differences.asked);
        said.Add(": DOSBox has none there.\nSettings that work in DOSBox: ").Add(differences.offered);
        said.Add(". DOSBox runs it at ").Add(differences.used).Add(".");
        TextBuffer note(sound.note);
        Wrap(text, note, NoteWidth);
    }
    return sound;
}
