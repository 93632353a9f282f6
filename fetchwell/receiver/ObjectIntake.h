#pragma once
// What the receiver does with each object that arrives, short of answering it: an
// object of another series than the retrieval's is refused, the others go to the
// filing (a failure inside it, an exception included, leaves the object not filed and
// the thread running); it counts what was filed and what of the series was turned
// away, and keeps the last series folder, where the retrieval leaves its marker.
//
// The receiver thread hands in the objects; any thread may name the expected series
// and read the count and the folder.

#include "fetchwell/receiver/ObjectFiling.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace fetchwell {

class ObjectIntake {
public:
    explicit ObjectIntake(std::unique_ptr<ObjectFiling> filing);

    // From the next object on, only objects of this Series Instance UID are filed
    // (empty: any series); others are refused with kStoreNotRequested.
    void ExpectSeries(const QString& seriesInstanceUid);
    int FiledObjects() const { return m_filedObjects.load(); }
    // Objects of the expected series (or of any, when none is named) that were refused
    // or not filed: the ones a retrieval lacks.
    int UnfiledObjects() const { return m_unfiledObjects.load(); }
    // An object refused before it could be taken (its data set could not be read).
    void CountRefused() { ++m_unfiledObjects; }
    QString LastSeriesFolder() const;

    // Refuses or files the data set of `message` as object `objectIndex` below `rootFolder`.
    FilingOutcome Take(DicomMessage& message, int objectIndex, const QString& rootFolder);
    // See ObjectFiling::AnnounceStudy.
    bool AnnounceStudy(const QString& rootFolder, const QString& study)
    {
        return m_filing->AnnounceStudy(rootFolder, study);
    }

private:
    // Why an object may not be filed for its series; empty when it may.
    QString UnrequestedSeries(const DicomMessage& message) const;
    FilingOutcome FileSafely(DicomMessage& message, int objectIndex, const QString& rootFolder);

    std::unique_ptr<ObjectFiling> m_filing;
    mutable std::mutex m_mutex;  // guards the expected series and the last series folder
    QString m_expectedSeries;
    QString m_lastSeriesFolder;
    std::atomic<int> m_filedObjects{0};
    std::atomic<int> m_unfiledObjects{0};
};

}  // namespace fetchwell
