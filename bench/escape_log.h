// Terminal output taken apart: control sequences and text, each sorted into
// positioning, attributes, text or other (modes, clears, queries), with the
// cursor place after it, for counting bytes by kind and for a readable log.
// Attribute sequences that leave the terminal's pen as it was are marked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen_cost.h"

namespace bench {

enum class Kind { Positioning, Attributes, Text, Other };

struct Token {
    Kind kind;
    std::string name;    // "cup", "SGR", "text", "mode", ...
    std::string bytes;   // as sent
    int characters = 0;  // characters written, for text
    Place after;         // the cursor after it, as far as the log can follow
    bool idle = false;   // an attribute sequence that left colours, attributes and character set as they were
};

// The output split into tokens; the cursor is followed from `start` on an
// 80-column terminal with automatic margins. `earlier`, the output before,
// is read only for the colours and attributes it left set.
std::vector<Token> Tokenize(std::string_view output, Place start = {}, int columns = 80, std::string_view earlier = {});

// Bytes of each kind.
ByteCounts CountByKind(const std::vector<Token>& tokens);

// Bytes of attribute sequences that changed nothing.
uint64_t IdleAttributeBytes(const std::vector<Token>& tokens);

// One token a line: the cursor after it, its kind and name, its bytes with
// ESC as \E and other control bytes as ^X.
std::string DecodedLog(const std::vector<Token>& tokens);

}  // namespace bench
