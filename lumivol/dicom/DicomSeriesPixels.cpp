// The pixel pass of CDicomSeries.

#include "lumivol/dicom/DicomSeries.h"

#include "lumivol/dicom/DicomLoadProgress.h"
#include "lumivol/dicom/LoaderMessages.h"
#include "lumivol/dicom/PixelValues.h"
#include "lumivol/dicom/SeriesFile.h"
#include "lumivol/dicom/SingleFrameDecoderRegistration.h"
#include "lumivol/dicom/SingleFrameSliceReader.h"
#include "lumivol/slices/SliceStore.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcstack.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace lumivol {

namespace {

constexpr E_TransferSyntax kReadSyntax = EXS_LittleEndianExplicit;

int automaticThreads()
{
    return int(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
}

}  // namespace

bool CDicomSeries::ReadPixels(CSliceStore& store)
{
    FilledSlices = 0;
    m_valuesFilled.assign(std::size_t(Count), 0);
    SortByPosition();
    m_report = loader_messages::LoadReport{};
    m_report.filesLeftOut = DroppedFiles;
    bool complete;
    {
        SingleFrameDecoderScope decoders;
        complete = MultiFrame ? ReadMultiFramePixels(store) : ReadSingleFramePixels(store);
    }
    FillBlankSlices(store);
    // Without one filled slice the load is refused, and the caller's message says so.
    if (FilledSlices > 0)
        loader_messages::ShowLoadReport(m_report);
    return complete;
}

// The store's values are undefined until written (SliceStore.h). What no file gave
// becomes air rather than 0, which is water and would show as a solid plane in the
// renderings.
void CDicomSeries::FillBlankSlices(CSliceStore& store) const
{
    if (FilledSlices == 0)
        return;  // nothing to take the lowest value from; the load is refused
    const std::size_t valuesPerSlice = std::size_t(Columns) * Rows;
    const qint16 air = qint16(Range.minimum);
    for (int s = 0; s < Count; ++s) {
        const std::size_t filled = std::min(m_valuesFilled[std::size_t(s)], valuesPerSlice);
        std::fill(store.Slices[s] + filled, store.Slices[s] + valuesPerSlice, air);
    }
}

void CDicomSeries::ReportProgress(int percent)
{
    if (Owner)
        Owner->SetProgressText(loader_messages::Text(loader_messages::kDecodingImageData), percent);
}

bool CDicomSeries::ReadSingleFramePixels(CSliceStore& store)
{
    QStringList paths;
    std::vector<qint16*> slices;
    for (int k = 0; k < Count; ++k) {
        paths.append(Files[Positions[k].Index]);
        slices.push_back(store.Slices[k]);
    }
    const std::size_t valuesPerSlice = std::size_t(Columns) * Rows;
    // The reader's workers may still write slices ahead of a stop: the reader is gone,
    // and every worker with it, before the blank slices are filled.
    SingleFrameSliceReader reader(paths, slices, valuesPerSlice, HuOffset,
                                  m_decodeThreads > 0 ? m_decodeThreads : automaticThreads());
    qint16 intercept = 0;
    for (int k = 0; k < Count; ++k) {
        const SliceReadResult result = reader.Wait(k);
        switch (result.status) {
        case SliceReadResult::Status::OpenFailed:
            loader_messages::ShowOpenFailure(paths[k], result.openError);
            return false;
        case SliceReadResult::Status::LoadFailed: m_report.unreadableFile = true; return false;
        case SliceReadResult::Status::Undecodable: m_report.undecodableSlice = true; break;
        case SliceReadResult::Status::NoPixelData: m_report.sliceWithoutPixels = true; break;
        case SliceReadResult::Status::Filled:
        case SliceReadResult::Status::Pending: break;
        }
        if (result.hasIntercept)
            intercept = result.intercept;
        if (result.status == SliceReadResult::Status::Filled) {
            ++FilledSlices;
            m_valuesFilled[std::size_t(k)] = result.copied;
            if (result.converted)
                Range = Merged(Range, result.range);
            else
                ConvertToCtValues(slices[k], result.copied, HuOffset, intercept, Range);
        }
        ReportProgress(int(k * 100.0 / Count));
    }
    return true;
}

bool CDicomSeries::ReadMultiFramePixels(CSliceStore& store)
{
    DcmFileFormat file;
    QString openError;
    switch (LoadSeriesFile(Files.first(), file, openError)) {
    case SeriesFileLoad::OpenFailed: loader_messages::ShowOpenFailure(Files.first(), openError); return false;
    case SeriesFileLoad::LoadFailed: return false;
    case SeriesFileLoad::Loaded: break;
    }
    DcmDataset& ds = *file.getDataset();
    // Asking for the first frame only: a decode of every frame would cost the memory of
    // the whole volume once more, and DCMTK would then drop the compressed original
    // that the frames are decoded from one by one.
    ds.putAndInsertString(DCM_ImageID, "0");
    if (ds.chooseRepresentation(kReadSyntax, nullptr).bad() || !ds.canWriteXfer(kReadSyntax))
        return true;  // the file is skipped, as a single-frame file would be
    return DecodeFrames(file, store);
}

bool CDicomSeries::DecodeFrames(DcmFileFormat& file, CSliceStore& store)
{
    DcmDataset& ds = *file.getDataset();
    OFString interceptText;
    const qint16 intercept = ds.findAndGetOFString(DCM_RescaleIntercept, interceptText).good()
        ? qint16(std::atoi(interceptText.c_str()))
        : 0;
    const bool complete = CopyFrames(ds, store);
    // The frames copied before a stop are shown too: they hold CT values as well, and
    // the series' range is theirs.
    for (int s = 0; s < Frames; ++s)
        ConvertToCtValues(store.Slices[s], m_valuesFilled[std::size_t(s)], HuOffset, intercept, Range);
    return complete;
}

bool CDicomSeries::CopyFrames(DcmDataset& ds, CSliceStore& store)
{
    // A compressed file gives one decoded frame at a time; native data holds them all.
    const bool oneFramePerDecode = DcmXfer(ds.getOriginalXfer()).isEncapsulated();
    const std::size_t valuesPerSlice = std::size_t(Columns) * Rows;
    for (int o = 0; o < Frames; ++o) {
        DcmStack stack;
        if (ds.search(DCM_PixelData, stack, ESM_fromHere, OFFalse).good())
            static_cast<DcmPixelData*>(stack.top())->removeAllButOriginalRepresentations();
        if (ds.putAndInsertString(DCM_ImageID, std::to_string(o).c_str()).bad()) {
            m_report.frameNotFound = true;
            return false;
        }
        if (ds.chooseRepresentation(kReadSyntax, nullptr).bad()) {
            m_report.undecodableSlice = true;
            return false;
        }
        bool ok = false;
        const std::size_t first = oneFramePerDecode ? 0 : std::size_t(o) * valuesPerSlice;
        const int slice = Frames - 1 - o;
        m_valuesFilled[std::size_t(slice)] = CopyPixelValues(ds, first, store.Slices[slice], valuesPerSlice, ok);
        if (!ok) {
            m_report.unreadableFile = true;
            return false;
        }
        if (m_valuesFilled[std::size_t(slice)] > 0)
            ++FilledSlices;
        else
            m_report.sliceWithoutPixels = true;  // native data that ends before this frame
        ReportProgress(int((o + 1) * 100.0 / Frames));
    }
    return true;
}

}  // namespace lumivol
