/*
 * Builds results that carry a DIMSE status and the text that names a failure's cause.
 */
#include "fetchwell/net/DicomResult.h"

namespace fetchwell {

DicomResult DicomResult::WithStatus(quint16 status) const
{
    DicomResult result = *this;
    result.m_status = status;
    return result;
}

QString DicomResult::Reason() const
{
    QString reason = m_condition;
    // Tests for presence, not value: a status of 0x0000 is printed too.
    if (m_status) {
        if (!reason.isEmpty())
            reason += QStringLiteral("; ");
        reason += QString::asprintf("DIMSE status 0x%04X", unsigned(*m_status));
    }
    return reason;
}

}  // namespace fetchwell
