// What a terminal's own control sequences cost, in bytes, read from its
// terminfo description: cursor movement (absolute and relative), colour and
// video attribute changes. The least-bytes model of screen_cost.h prices
// every cursor move and every change of look with these. Also the bytes
// its arrow keys send.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

// How a cell is drawn, in the terminal's own terms: colours as the numbers
// its setaf and setab take (-1 the default colour): palette indices, or RGB
// values 0xRRGGBB on a direct-colour terminal; and the video attributes
// that SGR sets.
struct Look {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool blink = false;
    bool operator==(const Look&) const = default;
};

// A cursor place: column `columns` on a row means the terminal has just
// written that row's last cell and wraps at the next character.
struct Place {
    int column = 0;
    int row = 0;
    bool operator==(const Place&) const = default;
};

class TerminalCosts {
public:
    // Reads the description of terminal type `name`; false (with `error` set) when there is none.
    bool Load(const std::string& name, int columns, int rows, std::string* error);

    const std::string& Name() const { return name_; }
    int Colours() const { return colours_; }
    // Writing the last cell of a row goes on at the next row (am), and does not scroll
    // at the bottom right until one more character comes (xenl).
    bool AutoMargins() const { return autoMargins_; }
    bool EatsNewline() const { return eatsNewline_; }

    // The fewest bytes that take the cursor from `from` to `to`.
    int MoveCost(Place from, Place to) const;
    // The fewest bytes that change the terminal's current look from `from` to `to`.
    int LookCost(const Look& from, const Look& to) const;
    // The bytes the terminal sends for the down and up arrow keys (in keypad transmit mode).
    const std::string& DownKey() const { return downKey_; }
    const std::string& UpKey() const { return upKey_; }
    // The capabilities the costs came from, with their lengths, for the report.
    std::string Describe() const;

private:
    int Horizontal(int fromColumn, int toColumn) const;
    int Vertical(int fromRow, int toRow) const;
    int ColourCost(const std::string& capability, std::map<int, int>& known, int colour) const;

    std::string name_;
    int columns_ = 80;
    int rows_ = 25;
    int colours_ = 0;
    bool autoMargins_ = false;
    bool eatsNewline_ = false;
    // Lengths of each capability; a huge value where the terminal lacks it.
    std::vector<std::vector<int>> cup_;  // by row, then column
    std::vector<int> hpa_, vpa_, cuf_, cub_, cuu_, cud_;
    int home_, cr_, cuf1_, cub1_, cuu1_, cud1_;
    std::string setaf_, setab_;  // the capabilities, priced per colour when first needed
    mutable std::map<int, int> setafCost_, setabCost_;
    int op_, sgr0_, bold_, rev_, smul_, blink_;
    std::string downKey_, upKey_;
};

}  // namespace bench
