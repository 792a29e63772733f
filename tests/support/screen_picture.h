// A screen as a picture a person can read, one screen row per line:
//
//   characters:
//   <25 lines of 80 characters, UTF-8>
//   attributes:
//   <25 lines of 80 letters, one per cell>
//   legend: g=2A 1=19 ...
//
// Letters for the attributes of the setup screen are fixed: g 2A (bars),
// 1-7 19-1F (pattern copies), w 0F (box), h 70 (highlight), . 07 (plain
// console text), space 00. Any other attribute gets A, B, C... in order of
// first appearance. The legend lists the attributes the picture uses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct PictureCell {
    char32_t character;  // Unicode
    uint8_t attribute;   // PC attribute byte
};

std::string ScreenPicture(const std::function<PictureCell(int column, int row)>& cell, int columns = 80, int rows = 25);

// Appends one character as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The scripted platform's screen (CP437 shown as Unicode).
std::string ScriptedScreenPicture();

// Reads a picture file from tests/ (path relative to the tests directory).
std::string ReadPictureFile(const std::string& relativePath);

// For a failure message: every line that differs, named by its section and
// screen row, expected beside actual; then the actual picture once. "pictures
// are equal" when they are. Compare with EXPECT_TRUE(a == b) << this, so that
// the two whole pictures are not printed besides.
std::string PictureDifference(const std::string& expected, const std::string& actual);
