/*
 * Screens each received object by its series, passes the accepted ones to the filing and records
 * the result. Take asks UnrequestedSeries first, then runs FileSafely, and updates the last folder
 * and the counters only from the outcome that comes back.
 */
#include "fetchwell/receiver/ObjectIntake.h"

#include "common/log/ApplicationLog.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

namespace fetchwell {

ObjectIntake::ObjectIntake(std::unique_ptr<ObjectFiling> filing)
    : m_filing(std::move(filing))
{
}

void ObjectIntake::ExpectSeries(const QString& seriesInstanceUid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_expectedSeries = seriesInstanceUid.trimmed();
}

QString ObjectIntake::LastSeriesFolder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastSeriesFolder;
}

FilingOutcome ObjectIntake::Take(DicomMessage& message, int objectIndex, const QString& rootFolder)
{
    // A refusal for the series returns before either counter moves, so it does not show up as an
    // object the retrieval lacks.
    const QString unrequested = UnrequestedSeries(message);
    if (!unrequested.isEmpty()) {
        FilingOutcome refused;
        Refuse(refused, kStoreNotRequested, unrequested);
        return refused;
    }
    FilingOutcome outcome = FileSafely(message, objectIndex, rootFolder);
    // The folder is kept even when the object was not filed, provided its series folder had been
    // reached.
    if (!outcome.seriesFolder.isEmpty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastSeriesFolder = outcome.seriesFolder;
    }
    if (outcome.kind == FilingOutcome::kFiled)
        ++m_filedObjects;
    else
        ++m_unfiledObjects;
    return outcome;
}

QString ObjectIntake::UnrequestedSeries(const DicomMessage& message) const
{
    QString expected;
    {
        // The lock covers only the copy, so reading the data set does not hold up other threads.
        std::lock_guard<std::mutex> lock(m_mutex);
        expected = m_expectedSeries;
    }
    if (expected.isEmpty() || !message.dataset)
        return QString();
    OFString value;
    // A missing UID leaves the value empty, which cannot equal the expected one, so such an object
    // is refused too.
    message.dataset->findAndGetOFString(DCM_SeriesInstanceUID, value);
    const QString received = QString::fromLatin1(value.c_str()).trimmed();
    if (received == expected)
        return QString();
    return QStringLiteral("Series Instance UID \"%1\" is not the series being retrieved").arg(received);
}

// A failure inside the filing (an exception from the toolkit, memory running out)
// leaves the object not filed, as any failed write does, and keeps the thread.
FilingOutcome ObjectIntake::FileSafely(DicomMessage& message, int objectIndex, const QString& rootFolder)
{
    // The defaults stand for an exception: kNotFiled without rootFailed, and no series folder, so
    // Take keeps the previous one.
    FilingOutcome failed;
    try {
        return m_filing->File(message, objectIndex, rootFolder);
    } catch (const std::exception& error) {
        failed.reason = QStringLiteral("Filing failed: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        failed.reason = QStringLiteral("Filing failed with an unknown exception");
    }
    common::LogError("CStoreSCP::StoreDataset: %s", failed.reason);
    return failed;
}

}  // namespace fetchwell
