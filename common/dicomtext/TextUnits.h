#pragma once

namespace common {

// How the DICOM text checks walk UTF-16 text: a high surrogate followed by a low one
// is one character, checked through its high unit.

inline bool IsHighSurrogateUnit(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

inline bool IsLowSurrogateUnit(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// CR, LF or FF: never allowed inside a single value that these checks look at.
inline bool IsLineBreakUnit(char16_t c)
{
    return c == 0x0D || c == 0x0A || c == 0x0C;
}

// Whether the unit at text[i] starts a surrogate pair (text is zero-terminated).
inline bool StartsSurrogatePair(const char16_t* text, int i)
{
    return IsHighSurrogateUnit(text[i]) && IsLowSurrogateUnit(text[i + 1]);
}

}  // namespace common
