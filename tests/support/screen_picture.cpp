/*
 * Renders a screen as a readable text picture and compares two such pictures line by line.
 * ScreenPicture asks a callback for each cell row by row, writing characters as UTF-8 and
 * attributes as letters, then a legend; ScriptedScreenPicture feeds it the scripted screen through
 * the CP437 table.
 */
#include "screen_picture.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "cp437.h"
#include "scripted_platform.h"

#ifndef QUENDRAL_TESTS_DIR
#error "QUENDRAL_TESTS_DIR must name the tests directory"
#endif

namespace {
// Returns 0 for an attribute with no reserved letter, so the caller hands out the next capital;
// 0x19 gives '1', 0x1F gives '7'.
char FixedLetter(uint8_t attribute) {
    switch (attribute) {
    case 0x2A:
        return 'g';
    case 0x0F:
        return 'w';
    case 0x70:
        return 'h';
    case 0x07:
        return '.';
    case 0x00:
        return ' ';
    default:
        if (attribute >= 0x19 && attribute <= 0x1F) return static_cast<char>('1' + attribute - 0x19);
        return 0;
    }
}
}  // namespace

// Uses 1 to 4 bytes by code point range; U+2591 is below 0x10000, so it becomes E2 96 91.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ScreenPicture(const std::function<PictureCell(int, int)>& cell, int columns, int rows) {
    std::string characters = "characters:\n";
    std::string attributes = "attributes:\n";
    // A repeated attribute keeps its first letter; the map's ordering also sorts the legend by
    // attribute value.
    std::map<uint8_t, char> used;
    char nextLetter = 'A';
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            PictureCell c = cell(column, row);
            AppendUtf8(characters, c.character);
            auto found = used.find(c.attribute);
            if (found == used.end()) {
                char letter = FixedLetter(c.attribute);
                // Capitals follow first appearance, scanning rows top to bottom and left to right.
                if (letter == 0) letter = nextLetter++;
                found = used.emplace(c.attribute, letter).first;
            }
            attributes += found->second;
        }
        characters += '\n';
        attributes += '\n';
    }
    std::string legend = "legend:";
    for (const auto& [attribute, letter] : used) {
        char entry[8];
        // An entry such as " g=2A" is five characters plus the terminator, within eight bytes.
        std::snprintf(entry, sizeof entry, " %c=%02X", letter, attribute);
        legend += entry;
    }
    return characters + attributes + legend + "\n";
}

std::string ScriptedScreenPicture() {
    return ScreenPicture([](int column, int row) {
        return PictureCell{Cp437ToUnicode[ScreenChar(static_cast<Byte>(column), static_cast<Byte>(row))],
                           ScreenAttr(static_cast<Byte>(column), static_cast<Byte>(row))};
    });
}

std::string ReadPictureFile(const std::string& relativePath) {
    std::ifstream in(std::string(QUENDRAL_TESTS_DIR) + "/" + relativePath, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened yields an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

std::string PictureDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string el, al, rows;
    std::string section = "picture line";  // until a section header names the rows
    int row = 0, differing = 0;
    while (true) {
        bool he = static_cast<bool>(std::getline(e, el));
        bool ha = static_cast<bool>(std::getline(a, al));
        // Runs until both sides end; each surplus line of the longer one is compared with
        // "(none)".
        if (!he && !ha) break;
        // Resetting to -1 numbers the header line -1 and the first screen row 0.
        if (he && (el == "characters:" || el == "attributes:")) {
            section = el.substr(0, el.size() - 1) + " row";
            row = -1;
        }
        if (!he || !ha || el != al) {
            ++differing;
            rows += section + " " + std::to_string(row) + "\n expected: " + (he ? el : "(none)") +
                    "\n   actual: " + (ha ? al : "(none)") + "\n";
        }
        ++row;
    }
    if (differing == 0) return "pictures are equal";
    return std::to_string(differing) + " line(s) differ (rows from 0):\n" + rows + "--- actual picture ---\n" + actual;
}
