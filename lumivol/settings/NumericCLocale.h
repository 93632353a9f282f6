#pragma once
// Number text that does not follow the user's locale.
//
// The process runs in the user's locale, so the runtime's ordinary number formatting
// and parsing use the user's decimal separator. Numbers that are stored or exchanged
// (DICOM decimal strings, preset values in the settings, material texts) must always
// use a full stop; these functions format and parse them with one shared "C" numeric
// locale, created on first use and kept until the process ends. They may be called
// from any thread.

#include <QString>

#include <cstddef>

namespace lumivol {

// Formats one value with a printf format that takes one double ("%3.2f"), in the "C"
// locale when useCLocale is set, else in the process's current locale. The text is at
// most 127 characters. An infinite value or a NaN gives the empty text.
QString FormatNumber(const char* format, bool useCLocale, double value);

// Parses a decimal number in the "C" locale: leading white space, optional sign,
// digits with a full stop, optional exponent; stops at the first character that does
// not fit ("1,5" gives 1.0); an empty or non-numeric text gives 0.0.
double ParseNumberW(const QString& text);
double ParseNumberA(const char* text);

// Bounded printf-style formatting in the "C" locale. Returns the number of characters
// written (without the terminator; a text cut at the capacity counts what was kept),
// or -1 when nothing could be formatted. The buffer always ends in a terminator when
// capacity > 0.
int FormatC(char* buffer, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace lumivol
