// Capability lengths read once from terminfo; every cost after that is
// arithmetic over the stored lengths.
#include "terminal_costs.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace bench {

namespace {

// Large enough that any sum containing it loses to a real capability, and small enough that adding
// a few of them, as LookCost does, stays far inside int.
constexpr int Missing = 1 << 20;

// The capability's string, or null when the terminal lacks it.
const char* Capability(const char* name) {
    char* value = tigetstr(name);
    // tigetstr gives null when the terminal lacks the capability and (char*)-1 when the name is
    // not a string capability; both are treated as absent.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

// Bytes a terminal receives for `value`: padding ("$<5>") is time, not bytes.
int SentLength(const char* value) {
    int length = 0;
    for (const char* p = value; *p; ++p) {
        // A "$<" with no closing '>' is not padding, so its bytes are counted; for example,
        // "\E[H$<5>" counts 3.
        const char* close = p[0] == '$' && p[1] == '<' ? std::strchr(p, '>') : nullptr;
        if (close) {
            p = close;
        } else {
            ++length;
        }
    }
    return length;
}

int Length(const char* name) {
    const char* value = Capability(name);
    return value ? SentLength(value) : Missing;
}

// Length of a capability with one or two parameters filled in.
int Length(const char* name, int first, int second = 0) {
    const char* value = Capability(name);
    if (!value) return Missing;
    // The result of tiparm is measured at once, before the next fill.
    const char* filled = tiparm(value, first, second);
    return filled ? SentLength(filled) : Missing;
}

}  // namespace

bool TerminalCosts::Load(const std::string& name, int width, int height, std::string* error) {
    int status = 0;
    // On failure, nothing stored from an earlier Load is touched.
    if (setupterm(name.c_str(), STDERR_FILENO, &status) != OK) {
        *error = "no terminfo description of \"" + name + "\"";
        return false;
    }
    name_ = name;
    columns_ = width;
    rows_ = height;
    // tigetnum gives a negative value for an absent or non-numeric capability, which counts as no
    // colours.
    colours_ = std::max(0, tigetnum("colors"));
    // tigetflag gives -1 for a name that is not a boolean capability, so only a true 1 counts.
    autoMargins_ = tigetflag("am") > 0;
    eatsNewline_ = tigetflag("xenl") > 0;

    // There is one entry for every destination cell, so MoveCost needs `to` inside the columns and
    // rows given here.
    cup_.assign(static_cast<size_t>(height), std::vector<int>(static_cast<size_t>(width)));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) cup_[r][c] = Length("cup", r, c);
    hpa_.resize(static_cast<size_t>(width));
    for (int c = 0; c < width; ++c) hpa_[c] = Length("hpa", c);
    vpa_.resize(static_cast<size_t>(height));
    for (int r = 0; r < height; ++r) vpa_[r] = Length("vpa", r);
    // The relative-move tables are sized to the longer side, so any distance along either axis has
    // an entry.
    int most = std::max(width, height);
    cuf_.resize(static_cast<size_t>(most));
    cub_.resize(static_cast<size_t>(most));
    cuu_.resize(static_cast<size_t>(most));
    cud_.resize(static_cast<size_t>(most));
    for (int n = 0; n < most; ++n) {
        cuf_[n] = Length("cuf", n);
        cub_[n] = Length("cub", n);
        cuu_[n] = Length("cuu", n);
        cud_[n] = Length("cud", n);
    }
    home_ = Length("home");
    cr_ = Length("cr");
    cuf1_ = Length("cuf1");
    cub1_ = Length("cub1");
    cuu1_ = Length("cuu1");
    cud1_ = Length("cud1");

    // The colour capabilities are kept as copies and priced per colour later, because the
    // description is freed below.
    setaf_ = Capability("setaf") ? Capability("setaf") : "";
    setab_ = Capability("setab") ? Capability("setab") : "";
    setafCost_.clear();
    setabCost_.clear();
    const char* down = Capability("kcud1");
    const char* up = Capability("kcuu1");
    // These are the usual ANSI arrow sequences, used when the description has no key capability.
    downKey_ = down ? down : "\033[B";
    upKey_ = up ? up : "\033[A";
    op_ = Length("op");
    sgr0_ = Length("sgr0");
    bold_ = Length("bold");
    rev_ = Length("rev");
    smul_ = Length("smul");
    blink_ = Length("blink");
    // From here on no capability can be read, and every cost comes from the stored lengths and
    // strings.
    del_curterm(cur_term);
    cur_term = nullptr;
    return true;
}

int TerminalCosts::Horizontal(int from, int to) const {
    if (from == to) return 0;
    // The candidates are absolute hpa, the parameterised move, repeated single steps, and cr
    // followed by a forward move. For example, with to 0, cr alone is a candidate.
    int best = hpa_[to];
    if (to > from) {
        best = std::min({best, cuf_[to - from], (to - from) * cuf1_});
    } else {
        best = std::min({best, cub_[from - to], (from - to) * cub1_});
    }
    // Back to the first column, then on.
    best = std::min(best, cr_ + (to == 0 ? 0 : std::min(cuf_[to], to * cuf1_)));
    return best;
}

int TerminalCosts::Vertical(int from, int to) const {
    if (from == to) return 0;
    int best = vpa_[to];
    // Rows have no cr-like shortcut, so only vpa and relative moves compete.
    if (to > from) return std::min({best, cud_[to - from], (to - from) * cud1_});
    return std::min({best, cuu_[from - to], (from - to) * cuu1_});
}

int TerminalCosts::MoveCost(Place from, Place to) const {
    if (from == to) return 0;
    // After the last cell of a row the cursor stands on that cell, its wrap pending;
    // any cursor motion cancels the wrap.
    int column = std::min(from.column, columns_ - 1);
    // home competes only for the top-left cell.
    int best = cup_[to.row][to.column];
    if (to.row == 0 && to.column == 0) best = std::min(best, home_);
    // From {80,3} to {0,4}, the column is clamped to 79, so this is a one-row move down plus cr.
    // On xterm-256color that is 2 bytes.
    best = std::min(best, Vertical(from.row, to.row) + Horizontal(column, to.column));
    return best;
}

int TerminalCosts::ColourCost(const std::string& capability, std::map<int, int>& known, int colour) const {
    auto found = known.find(colour);
    // The cache also keeps Missing results. The map is mutable, so const callers fill it too.
    if (found != known.end()) return found->second;
    int cost = Missing;
    if (!capability.empty() && colour >= 0 && colour < colours_) {
        const char* filled = tiparm(capability.c_str(), colour);
        if (filled) cost = SentLength(filled);
    }
    known[colour] = cost;
    return cost;
}

int TerminalCosts::LookCost(const Look& from, const Look& to) const {
    if (from == to) return 0;
    auto flags = [&](const Look& have) {
        int cost = 0;
        if (to.bold && !have.bold) cost += bold_;
        if (to.reverse && !have.reverse) cost += rev_;
        if (to.underline && !have.underline) cost += smul_;
        if (to.blink && !have.blink) cost += blink_;
        return cost;
    };
    auto colours = [&](const Look& have) {
        int cost = 0;
        int foreground = have.foreground, background = have.background;
        // op resets both colours, so a background that `to` keeps must be sent again after it.
        if ((to.foreground < 0 && foreground >= 0) || (to.background < 0 && background >= 0)) {
            cost += op_;  // back to the default pair: both colours at once
            foreground = background = -1;
        }
        if (to.foreground != foreground) cost += ColourCost(setaf_, setafCost_, to.foreground);
        if (to.background != background) cost += ColourCost(setab_, setabCost_, to.background);
        return cost;
    };
    // From scratch: everything off, then what `to` needs.
    Look plain;
    // For example, from Plain to Look{}, this route costs sgr0 alone (6), which beats op (8) on
    // the other route.
    int best = sgr0_ + flags(plain) + colours(plain);
    // On top of what is set, when nothing has to be switched off.
    bool keeps = (!from.bold || to.bold) && (!from.reverse || to.reverse) && (!from.underline || to.underline) &&
                 (!from.blink || to.blink);
    // Only the on-sequences are priced, so a look that needs an attribute off must go through
    // sgr0. For example, bold {7,0} to {7,0} is sgr0 plus setaf plus setab, 16 bytes.
    if (keeps) best = std::min(best, flags(from) + colours(from));
    return best;
}

std::string TerminalCosts::Describe() const {
    // A cost that includes a missing capability prints as none.
    auto show = [](int n) { return n >= Missing ? std::string("none") : std::to_string(n); };
    // A colour of the PC's palette with long digits: light green as RGB, white in the 256-colour cube.
    int wide = colours_ >= 0x1000000 ? 0x55FF55 : colours_ >= 256 ? 231 : std::max(0, colours_ - 1);
    std::ostringstream out;
    // The corners of the tables are read here, so Load must have succeeded first.
    out << colours_ << " colours, am " << (autoMargins_ ? "yes" : "no") << ", xenl " << (eatsNewline_ ? "yes" : "no")
        << "; bytes: cup " << show(cup_[0][0]) << "-" << show(cup_[rows_ - 1][columns_ - 1]) << ", hpa "
        << show(hpa_[0]) << "-" << show(hpa_[columns_ - 1]) << ", cr " << show(cr_) << ", cud1 " << show(cud1_)
        << ", setaf " << show(ColourCost(setaf_, setafCost_, 1)) << "/" << show(ColourCost(setaf_, setafCost_, wide))
        << " (colour 1/" << wide << "), setab " << show(ColourCost(setab_, setabCost_, 1)) << ", op " << show(op_)
        << ", sgr0 " << show(sgr0_) << ", bold " << show(bold_);
    return out.str();
}

}  // namespace bench
