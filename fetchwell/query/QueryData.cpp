/*
 * Cuts a text to size - 1 units: 17 keeps 16.
 */
#include "fetchwell/query/QueryData.h"

namespace fetchwell {

QString FitField(const QString& text, int size)
{
    return text.left(size - 1);
}

}  // namespace fetchwell
