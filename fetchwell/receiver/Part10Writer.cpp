/*
 * Saves a data set as a DICOM file with its meta information. WritePart10File sets the two media
 * storage UIDs through PutMetaUid, then saveFile completes the rest and writes everything.
 */
#include "fetchwell/receiver/Part10Writer.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>

namespace {

void PutMetaUid(DcmMetaInfo& metaInfo, const DcmTagKey& metaTag, const std::string& uid, DcmDataset& dataset,
                const DcmTagKey& datasetTag)
{
    OFString value(uid.c_str());
    // The record's UID wins; the data set is asked only when the record has none.
    if (value.empty())
        dataset.findAndGetOFString(datasetTag, value);
    metaInfo.putAndInsertString(metaTag, value.c_str());
}

}  // namespace

bool WritePart10File(const QString& path, const FileMetaRecord& meta, DcmDataset& dataset)
{
    // The file format borrows the data set for the write and hands it back after.
    DcmFileFormat file(&dataset, OFFalse);
    DcmMetaInfo& metaInfo = *file.getMetaInfo();
    PutMetaUid(metaInfo, DCM_MediaStorageSOPClassUID, meta.mediaStorageSopClassUid, dataset, DCM_SOPClassUID);
    PutMetaUid(metaInfo, DCM_MediaStorageSOPInstanceUID, meta.mediaStorageSopInstanceUid, dataset,
               DCM_SOPInstanceUID);
    const E_TransferSyntax transferSyntax =
        meta.transferSyntax == EXS_Unknown ? EXS_LittleEndianExplicit : meta.transferSyntax;
    const QByteArray name = path.toUtf8();
    const OFCondition result = file.saveFile(OFFilename(name.constData()), transferSyntax, EET_ExplicitLength,
                                             EGL_recalcGL, EPD_noChange, 0, 0, EWM_fileformat);
    // The file format would delete the data set in its destructor, so it is detached here whether
    // or not the save succeeded, and the caller remains the owner.
    file.getAndRemoveDataset();
    return result.good();
}
