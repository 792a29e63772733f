// Screen pictures (screen_picture.h) read back into cells, so that the
// picture of a related screen can be made from a stored one: the highlight
// on another row, or the screen as a terminal without colours shows it.
#pragma once

#include <string>
#include <vector>

#include "screen_picture.h"

namespace e2e {

// 80x25 cells, row by row.
using PictureCells = std::vector<PictureCell>;

// The cells of an 80x25 picture; a malformed picture fails the test and gives blanks.
PictureCells ParsePicture(const std::string& picture);

// The picture of the cells, as ScreenPicture draws it.
std::string RenderPicture(const PictureCells& cells);

// Moves the highlight (attribute 70h) of row `from` to the same columns of
// row `to`, leaving `from` in the box attribute 0Fh.
void MoveHighlight(PictureCells& cells, int from, int to);

// The attributes as a terminal without colours shows them: cells on a green
// or grey background in reverse video (70h), bright text bold (0Fh), the
// rest plain (07h).
void MakeMonochrome(PictureCells& cells);

}  // namespace e2e
