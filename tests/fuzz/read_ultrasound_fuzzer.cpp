// Arbitrary ULTRASND values: both positions stay inside the lists, and they
// are either the fallback or a port and IRQ the value really names.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "scripted_platform.h"
#include "setup.h"

namespace {
std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.chars + 1), s.chars[0]); }

// True when `value` names PortList[port] in its first field and IrqList[irq]
// at the start of its fourth, as a one-character field or two characters.
bool NamesPortAndIrq(const std::string& value, Word port, Word irq) {
    if (value.size() < 11 || value[3] != ',') return false;
    if (value.compare(0, 3, Text(PortList[port]).substr(0, 3)) != 0) return false;
    size_t second = value.find(',', 4);
    if (second == std::string::npos) return false;
    size_t third = value.find(',', second + 1);
    if (third == std::string::npos) return false;
    const std::string field = value.substr(third + 1);
    const std::string number = Text(IrqList[irq]).substr(5);
    if (field.compare(0, number.size(), number) != 0) return false;
    return number.size() == 2 || (field.size() >= 2 && field[1] == ',');
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 300) return 0;
    static bool prepared = false;
    if (!prepared) {
        PrepareSetup();
        prepared = true;
    }
    ScriptReset();
    const std::string value(reinterpret_cast<const char*>(data), size);
    ScriptEnvironment("ULTRASND", value);
    CardPortDefault = 0xFFFF;
    CardIrqDefault = 0xFFFF;
    ReadUltrasoundDefaults();
    FuzzCheck(CardPortDefault <= 11 && CardIrqDefault <= 11, "positions inside the lists");
    const bool fallback = CardPortDefault == 2 && CardIrqDefault == 7;
    // The variable is read as at most 255 characters.
    FuzzCheck(fallback || NamesPortAndIrq(value.substr(0, 255), CardPortDefault, CardIrqDefault),
              "the fallback or a port and IRQ the value names");
    FuzzCheck(ScriptTranscript().empty(), "nothing printed");
    return 0;
}
