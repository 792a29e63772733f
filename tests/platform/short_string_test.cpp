/*
 * Checks the length-prefixed string helpers: storing and joining cut at 255 bytes or a declared
 * maximum, taking a part is clamped to the text, and equality compares bytes exactly. Text and
 * Make convert to and from std::string, with Text reading StringLength bytes starting at chars[1].
 */
#include "short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Text(const ShortString& s) {
    return std::string(reinterpret_cast<const char*>(s.chars + 1), StringLength(s));
}

ShortString Make(const std::string& text) {
    ShortString s;
    SetString(s, text.c_str());
    return s;
}
}  // namespace

TEST(ShortString, StoringCutsToCapacityAndToADeclaredMaximum) {
    std::string long_text(300, 'x');
    ShortString s = Make(long_text);
    EXPECT_EQ(StringLength(s), 255);
    ShortString small;
    // The 21-character source is cut to the declared maximum of 12.
    StoreString(small, Make("QUENDRAL.BAK and more"), 12);
    EXPECT_EQ(Text(small), "QUENDRAL.BAK");
}

TEST(ShortString, JoiningKeepsAtMost255Bytes) {
    ShortString a = Make(std::string(200, 'a'));
    ShortString b = Make(std::string(100, 'b'));
    ShortString joined = a;
    AppendString(joined, b);
    // 200 + 100 bytes are cut to 255, so only 55 of the b's remain.
    EXPECT_EQ(Text(joined), std::string(200, 'a') + std::string(55, 'b'));
    AppendString(a, a);  // a text joined to itself
    // Joining a text to itself still stops at 255 bytes.
    EXPECT_EQ(StringLength(a), 255);
}

TEST(ShortString, PartsYieldOnlyWhatLiesInsideTheText) {
    struct Case {
        unsigned first, count;
        const char* expected;
    } cases[] = {
        {1, 3, "220"}, {5, 1, "1"}, {12, 5, "7"}, {13, 2, ""},
        {0, 2, "2"},   {0, 0, ""},  {1, 0, ""},   {1, 65535, "220,1,1,11,7"} /* whole text */,
    };
    // Positions are 1-based within these 12 characters. A start of 0 counts as position 1, so {0,
    // 2} yields one character; {12, 5} yields only the last; {13, 2} starts past the end and
    // yields nothing.
    ShortString v = Make("220,1,1,11,7");
    for (const Case& c : cases) {
        ShortString part;
        TakePart(part, v, static_cast<Word>(c.first), static_cast<Word>(c.count));
        EXPECT_EQ(Text(part), c.expected) << "first " << c.first << " count " << c.count;
    }
}

TEST(ShortString, EqualityIsExactIncludingCase) {
    EXPECT_TRUE(SameString(Make("2A0"), Make("2A0")));
    EXPECT_FALSE(SameString(Make("2a0"), Make("2A0")));
    EXPECT_FALSE(SameString(Make("2A0 "), Make("2A0")));
    EXPECT_TRUE(SameString(Make(""), Make("")));
}
