#include "lumivol/settings/NumericCLocale.h"

#include "platform/CLocaleScope.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace lumivol {

namespace {

// Created once and never freed: worker threads may still format numbers while the
// process ends. A function-local static makes the first creation thread-safe.
locale_t NumericCLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int clampWritten(int result, std::size_t capacity)
{
    if (result < 0 || capacity == 0)
        return -1;
    return static_cast<std::size_t>(result) >= capacity ? static_cast<int>(capacity - 1) : result;
}

constexpr std::size_t kNumberTextCapacity = 128;

}  // namespace

int FormatC(char* buffer, std::size_t capacity, const char* format, ...)
{
    if (!buffer || capacity == 0 || !format)
        return -1;
    const platform::CLocaleScope scope(NumericCLocale());
    va_list args;
    va_start(args, format);
    const int result = std::vsnprintf(buffer, capacity, format, args);
    va_end(args);
    if (result < 0)
        buffer[0] = '\0';
    return clampWritten(result, capacity);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
QString FormatNumber(const char* format, bool useCLocale, double value)
{
    if (!format || !std::isfinite(value))
        return QString();
    char text[kNumberTextCapacity];
    int length;
    if (useCLocale) {
        length = FormatC(text, sizeof text, format, value);
    } else {
        // The process's locale is the user's; the thread may have switched to another.
        const platform::CLocaleScope scope(LC_GLOBAL_LOCALE);
        length = clampWritten(std::snprintf(text, sizeof text, format, value), sizeof text);
    }
    return length < 0 ? QString() : QString::fromLocal8Bit(text, length);
}
#pragma GCC diagnostic pop

double ParseNumberA(const char* text)
{
    if (!text)
        return 0.0;
    return strtod_l(text, nullptr, NumericCLocale());
}

double ParseNumberW(const QString& text)
{
    return ParseNumberA(text.toUtf8().constData());
}

}  // namespace lumivol
