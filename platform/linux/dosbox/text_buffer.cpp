// Appends into a fixed array, cut at its end.
#include "text_buffer.h"

#include <string.h>

// Starts an empty text; an array of no bytes holds nothing and is cut at once.
TextBuffer::TextBuffer(char* array, size_t size) : text_(array), size_(size) {
    if (size_ > 0)
        text_[0] = 0;
    else
        cut_ = true;
}

// Appends a zero-terminated text.
TextBuffer& TextBuffer::Add(const char* text) { return Add(text, strlen(text)); }

// Appends as many of the bytes as fit, keeping the zero at the end.
TextBuffer& TextBuffer::Add(const char* bytes, size_t count) {
    if (size_ == 0) return *this;
    size_t room = size_ - 1 - length_;
    if (count > room) {
        count = room;
        cut_ = true;
    }
    memcpy(text_ + length_, bytes, count);
    length_ += count;
    text_[length_] = 0;
    return *this;
}

TextBuffer& TextBuffer::AddDecimal(unsigned value) { return AddNumber(value, 10, "0123456789"); }

TextBuffer& TextBuffer::AddHex(unsigned value, bool upper) {
    return AddNumber(value, 16, upper ? "0123456789ABCDEF" : "0123456789abcdef");
}

// The digits of the number, most significant first, without leading zeros.
TextBuffer& TextBuffer::AddNumber(unsigned value, unsigned base, const char* digits) {
    char reversed[16];
    size_t count = 0;
    do {
        reversed[count++] = digits[value % base];
        value /= base;
    } while (value != 0);
    char number[16];
    for (size_t i = 0; i < count; ++i) number[i] = reversed[count - 1 - i];
    return Add(number, count);
}
