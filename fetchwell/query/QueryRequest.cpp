#include "fetchwell/query/QueryRequest.h"

namespace fetchwell {

QString DicomDateText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

}  // namespace fetchwell
