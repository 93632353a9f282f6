#pragma once
// The one builder of a CT image data set for the tests, the receiver benchmark and the
// sample series maker: SOP, study and series UIDs, patient, study date, maker and
// station, and one sample of 16 bits allocated a pixel. Callers add what their
// objects carry beyond that (positions, spacing, window, frames).

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <memory>

class DcmDataset;

namespace samplect {

struct CtFields {
    QByteArray sopClassUid;  // empty: CT Image Storage
    QByteArray sopInstanceUid;
    QByteArray studyUid;
    QByteArray seriesUid;
    QByteArray modality = "CT";
    QByteArray patientId;
    QByteArray patientName;
    QByteArray studyDate;     // none when empty
    QByteArray manufacturer;
    QByteArray stationName;   // none when empty
    QByteArray characterSet;  // none when empty
    int columns = 0;
    int rows = 0;
    int bitsStored = 12;      // high bit one below
    bool signedSamples = false;
};

// The data set with `count` samples (columns x rows x frames) as Pixel Data; without
// Pixel Data when `samples` is null (the caller puts its own).
std::unique_ptr<DcmDataset> makeCtDataset(const CtFields& fields, const quint16* samples, std::size_t count);

}  // namespace samplect
