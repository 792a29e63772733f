// A zero-terminated text built in a fixed array by plain appends. What does
// not fit is cut at the end of the array and the text is marked cut: nothing
// is ever written past the array.
#pragma once

#include <stddef.h>

class TextBuffer {
public:
    TextBuffer(char* array, size_t size);
    template <size_t N>
    explicit TextBuffer(char (&array)[N]) : TextBuffer(array, N) {}

    TextBuffer& Add(const char* text);
    TextBuffer& Add(const char* bytes, size_t count);
    // A number in decimal, or in hexadecimal in lower or upper case.
    TextBuffer& AddDecimal(unsigned value);
    TextBuffer& AddHex(unsigned value, bool upper);

    const char* Text() const { return text_; }
    size_t Length() const { return length_; }
    bool Cut() const { return cut_; }

private:
    TextBuffer& AddNumber(unsigned value, unsigned base, const char* digits);

    char* text_;
    size_t size_;
    size_t length_ = 0;
    bool cut_ = false;
};
