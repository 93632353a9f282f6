/*
 * The length test comes first: 16 UTF-16 units pass, 17 fail; spaces are accepted, even on their
 * own.
 */
#include "fetchwell/net/AeTitle.h"

#include <algorithm>

namespace fetchwell {

bool IsValidAeTitle(const QString& aeTitle)
{
    if (aeTitle.isEmpty() || aeTitle.size() > 16)
        return false;
    return std::none_of(aeTitle.begin(), aeTitle.end(), [](QChar c) {
        return c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}

}  // namespace fetchwell
