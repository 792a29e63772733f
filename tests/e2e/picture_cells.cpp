// Reading screen pictures back into cells, and the changes made to them.
#include "picture_cells.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace e2e {

namespace {

const int Columns = 80;
const int Rows = 25;

// The code points of a UTF-8 line.
std::u32string DecodeUtf8(const std::string& line) {
    std::u32string out;
    for (size_t i = 0; i < line.size();) {
        unsigned char lead = static_cast<unsigned char>(line[i]);
        // The lead byte gives the count of continuation bytes: below 80h none, below E0h one,
        // below F0h two, otherwise three; continuation bytes past the end of the line are dropped,
        // but the index still moves past them.
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the lead byte: 1Fh, 0Fh or 07h for one, two or three
        // extra bytes; for E2h 94h 80h this gives 2, then 94h, then 2500h.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < line.size(); ++k) c = (c << 6) | (line[i + k] & 0x3F);
        out += c;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

PictureCells ParsePicture(const std::string& picture) {
    // Every cell starts as a blank with attribute 0, which is what a picture that fails to parse
    // gives back.
    PictureCells cells(Columns * Rows, PictureCell{U' ', 0});
    std::istringstream in(picture);
    std::string line;
    std::vector<std::u32string> characters;
    std::vector<std::string> letters;
    std::map<char, uint8_t> legend;
    // Three single lines are read outside the row loops: one before the 25 character rows, one
    // between them and the 25 letter rows, and the legend line after.
    std::getline(in, line);
    for (int row = 0; row < Rows && std::getline(in, line); ++row) characters.push_back(DecodeUtf8(line));
    std::getline(in, line);
    for (int row = 0; row < Rows && std::getline(in, line); ++row) letters.push_back(line);
    std::getline(in, line);
    // Entries of five characters each: a blank, the letter (a blank for 00h), "=", two hex digits.
    const std::string prefix = "legend:";
    // Entries are read only when the line starts with "legend:", from just after it; for "legend:
    // a=1F", at is 7, the letter is line[8] and "1F" gives 1Fh; a trailing entry shorter than five
    // characters is ignored.
    for (size_t at = prefix.size(); line.compare(0, prefix.size(), prefix) == 0 && at + 5 <= line.size(); at += 5)
        legend[line[at + 1]] = static_cast<uint8_t>(std::strtoul(line.substr(at + 3, 2).c_str(), nullptr, 16));
    if (characters.size() != Rows || letters.size() != Rows) {
        ADD_FAILURE() << "not a picture of 25 rows:\n" << picture;
        return cells;
    }
    for (int row = 0; row < Rows; ++row) {
        if (characters[row].size() != Columns || letters[row].size() != Columns) {
            ADD_FAILURE() << "picture row " << row << " is not 80 cells wide";
            return cells;
        }
        for (int column = 0; column < Columns; ++column) {
            char letter = letters[row][column];
            // A letter missing from the legend fails the test, but parsing goes on: the map lookup
            // inserts it with attribute 0.
            if (legend.count(letter) == 0) ADD_FAILURE() << "letter '" << letter << "' not in the legend";
            cells[row * Columns + column] = PictureCell{characters[row][column], legend[letter]};
        }
    }
    return cells;
}

std::string RenderPicture(const PictureCells& cells) {
    return ScreenPicture([&](int column, int row) { return cells[row * Columns + column]; });
}

void MoveHighlight(PictureCells& cells, int from, int to) {
    for (int column = 0; column < Columns; ++column) {
        // Only the cells holding 70h in row `from` are moved, each to the same column of `to`,
        // whatever that cell held before; the row numbers are not checked.
        if (cells[from * Columns + column].attribute != 0x70) continue;
        cells[from * Columns + column].attribute = 0x0F;
        cells[to * Columns + column].attribute = 0x70;
    }
}

void MakeMonochrome(PictureCells& cells) {
    for (PictureCell& cell : cells) {
        int background = (cell.attribute >> 4) & 7;
        bool bright = (cell.attribute & 8) != 0;
        // The background is taken without the blink bit: 1Fh has background 1 and bright text, so
        // it becomes 0Fh, while 2Eh and 70h become 70h.
        cell.attribute = background > 1 ? 0x70 : bright ? 0x0F : 0x07;
    }
}

}  // namespace e2e
