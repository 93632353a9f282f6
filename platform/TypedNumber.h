#pragma once
// Reading a real number that the user typed, the counterpart of formatShownText: the
// notation of the user's locale (its decimal separator, no group separators, as shown
// texts write numbers) and the full stop both read, so that "60,5" and "60.5" are the
// same number under a German locale. Anything else is no number; a field refuses it
// with typedNumberMessage() and changes nothing.

#include <QLocale>
#include <QString>

#include <optional>

namespace platform {

// The finite number `text` holds, blanks around it allowed; none for any other text
// (empty, a word, trailing characters, group separators, an infinity or NaN).
std::optional<double> readTypedNumber(const QString& text, const QLocale& locale = QLocale());

// What a field says when it refuses a text: "Please enter a number."
QString typedNumberMessage();

}  // namespace platform
