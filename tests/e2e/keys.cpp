// Key bytes and the key notation.
#include "keys.h"

#include <cctype>
#include <cstdlib>

namespace e2e {

// Only the cursor keys, Home and End differ between forms: CSI in normal cursor mode, SS3 in
// application mode. Enter sends CR and Backspace sends DEL. A value outside the switch gives an
// empty string.
std::string KeyBytes(Key key, KeyForm form) {
    const bool ss3 = form == KeyForm::Ss3;
    switch (key) {
    case Key::Up:
        return ss3 ? "\x1bOA" : "\x1b[A";
    case Key::Down:
        return ss3 ? "\x1bOB" : "\x1b[B";
    case Key::Right:
        return ss3 ? "\x1bOC" : "\x1b[C";
    case Key::Left:
        return ss3 ? "\x1bOD" : "\x1b[D";
    case Key::Home:
        return ss3 ? "\x1bOH" : "\x1b[H";
    case Key::End:
        return ss3 ? "\x1bOF" : "\x1b[F";
    case Key::PageUp:
        return "\x1b[5~";
    case Key::PageDown:
        return "\x1b[6~";
    case Key::Insert:
        return "\x1b[2~";
    case Key::Delete:
        return "\x1b[3~";
    case Key::Enter:
        return "\r";
    case Key::Escape:
        return "\x1b";
    case Key::Tab:
        return "\t";
    case Key::Backspace:
        return "\x7f";
    case Key::CtrlC:
        return "\x03";
    case Key::CtrlZ:
        return "\x1a";
    }
    return "";
}

namespace {

// F1-F4 are SS3 P-S on xterm in both modes; F5-F10 are CSI n ~.
std::string FunctionKey(int n) {
    static const char* const codes[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~",
                                        "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};
    // Indexes by n - 1, so n must be 1 to 10; NamedStep checks that range before calling.
    return codes[n - 1];
}

struct NamedKey {
    const char* name;
    Key key;
};

// Searched in order by exact, case-sensitive name.
const NamedKey namedKeys[] = {
    {"Up", Key::Up},       {"Down", Key::Down},           {"Right", Key::Right},
    {"Left", Key::Left},   {"Home", Key::Home},           {"End", Key::End},
    {"PgUp", Key::PageUp}, {"PgDn", Key::PageDown},       {"Ins", Key::Insert},
    {"Del", Key::Delete},  {"Enter", Key::Enter},         {"Esc", Key::Escape},
    {"Tab", Key::Tab},     {"Backspace", Key::Backspace},
};

// One name between angle brackets as a step.
std::optional<KeyStep> NamedStep(std::string_view name, KeyForm form) {
    KeyStep step;
    for (const NamedKey& k : namedKeys) {
        if (name == k.name) {
            step.bytes = KeyBytes(k.key, form);
            // Esc is the only named key marked as a lone escape; ParseKeys sets the same flag for
            // a literal ESC character.
            step.loneEscape = k.key == Key::Escape;
            return step;
        }
    }
    if (name == "lt") {
        step.bytes = "<";
        return step;
    }
    // C- and a letter give the control code of that letter in either case: C-c gives 3 - ('c' -
    // 'a' + 1), and C-z gives 26, 0x1a.
    if (name.size() == 3 && name.substr(0, 2) == "C-" && std::isalpha(static_cast<unsigned char>(name[2]))) {
        step.bytes = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(name[2])) - 'a' + 1));
        return step;
    }
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        // atoi stops at the first non-digit, so "F1x" is read as F1.
        int n = std::atoi(std::string(name.substr(1)).c_str());
        if (n >= 1 && n <= 10) {
            step.bytes = FunctionKey(n);
            return step;
        }
    }
    // wait:N gives a step with no bytes, only a pause. A name like "wait:" or "wait:-5" is
    // rejected because the digits must be present and contain nothing else.
    if (name.substr(0, 5) == "wait:") {
        std::string digits(name.substr(5));
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
            step.pauseMs = std::atoi(digits.c_str());
            return step;
        }
    }
    return std::nullopt;
}

}  // namespace

// Characters outside angle brackets become one step each, and each bracketed name becomes one step
// through NamedStep. For example, "a<lt>b" gives three steps. On any error nothing is returned,
// and `error` is written only when it is not null.
std::optional<std::vector<KeyStep>> ParseKeys(std::string_view notation, KeyForm form, std::string* error) {
    std::vector<KeyStep> steps;
    size_t i = 0;
    while (i < notation.size()) {
        if (notation[i] != '<') {
            KeyStep step;
            step.bytes = std::string(1, notation[i]);
            step.loneEscape = notation[i] == '\x1b';
            steps.push_back(step);
            ++i;
            continue;
        }
        // The search starts at the "<" itself, so in "<<Up>" the name is "<Up", which is unknown.
        size_t close = notation.find('>', i);
        if (close == std::string_view::npos) {
            if (error) *error = "unclosed '<' at position " + std::to_string(i);
            return std::nullopt;
        }
        // An empty "<>" gives an empty name, which NamedStep rejects as "unknown key <>".
        std::string_view name = notation.substr(i + 1, close - i - 1);
        std::optional<KeyStep> step = NamedStep(name, form);
        if (!step) {
            if (error) *error = "unknown key <" + std::string(name) + ">";
            return std::nullopt;
        }
        steps.push_back(*step);
        i = close + 1;
    }
    return steps;
}

}  // namespace e2e
