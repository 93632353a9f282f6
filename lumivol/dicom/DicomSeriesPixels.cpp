// The pixel pass of CDicomSeries.

#include "lumivol/dicom/DicomSeries.h"

#include "lumivol/dicom/DicomLoadProgress.h"
#include "lumivol/dicom/LoaderMessages.h"
#include "lumivol/dicom/MultiFrameReader.h"
#include "lumivol/dicom/SeriesFile.h"
#include "lumivol/dicom/SingleFrameDecoderRegistration.h"
#include "lumivol/dicom/SingleFrameSliceReader.h"
#include "lumivol/slices/SliceStore.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace lumivol {

namespace {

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
    const std::vector<double> positions = SortedPositions();
    m_report.positionGaps = FindPositionGaps(positions);
    m_report.repeatedPositions = CountRepeatedPositions(positions);
    m_outOfMemory = false;
    bool complete;
    {
        SingleFrameDecoderScope decoders;
        complete = MultiFrame ? ReadMultiFramePixels(store) : ReadSingleFramePixels(store);
    }
    // A pass without memory fills nothing more: LoadSlices refuses the load, so no slice
    // of air ever passes for a slice read.
    if (m_outOfMemory)
        return false;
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
                                  m_decodeThreads > 0 ? m_decodeThreads : automaticThreads(),
                                  SeriesFileLimits::PixelPass(m_pixelDataAllowance));
    Rescale rescale;
    for (int k = 0; k < Count; ++k) {
        const SliceReadResult result = reader.Wait(k);
        switch (result.status) {
        case SliceReadResult::Status::OpenFailed:
            loader_messages::ShowOpenFailure(paths[k], result.openError);
            return false;
        case SliceReadResult::Status::LoadFailed: m_report.unreadableFile = true; return false;
        case SliceReadResult::Status::OutOfMemory: m_outOfMemory = true; return false;
        case SliceReadResult::Status::Undecodable: m_report.undecodableSlice = true; break;
        case SliceReadResult::Status::NoPixelData: m_report.sliceWithoutPixels = true; break;
        case SliceReadResult::Status::Filled:
        case SliceReadResult::Status::Pending: break;
        }
        if (result.hasIntercept)
            rescale = result.rescale;
        if (result.status == SliceReadResult::Status::Filled) {
            ++FilledSlices;
            m_valuesFilled[std::size_t(k)] = result.copied;
            if (result.converted)
                Range = Merged(Range, result.range);
            else
                ConvertToCtValues(slices[k], result.copied, HuOffset, rescale, Range);
        }
        ReportProgress(int(k * 100.0 / Count));
    }
    return true;
}

bool CDicomSeries::ReadMultiFramePixels(CSliceStore& store)
{
    DcmFileFormat file;
    QString openError;
    switch (LoadSeriesFile(Files.first(), file, openError, SeriesFileLimits::PixelPass(m_pixelDataAllowance))) {
    case SeriesFileLoad::OpenFailed: loader_messages::ShowOpenFailure(Files.first(), openError); return false;
    case SeriesFileLoad::LoadFailed: return false;
    case SeriesFileLoad::OutOfMemory: m_outOfMemory = true; return false;
    case SeriesFileLoad::Loaded: break;
    }
    DecodeFrames(*file.getDataset(), store);
    return true;
}

void CDicomSeries::DecodeFrames(DcmDataset& ds, CSliceStore& store)
{
    Rescale rescale;
    ReadRescale(ds, rescale);
    CopyFrames(ds, store);
    for (int s = 0; s < Frames; ++s)
        ConvertToCtValues(store.Slices[s], m_valuesFilled[std::size_t(s)], HuOffset, rescale, Range);
}

// Every frame that can be read is: one that cannot leaves its own slice blank, and the
// report says why.
void CDicomSeries::CopyFrames(DcmDataset& ds, CSliceStore& store)
{
    const std::size_t valuesPerSlice = std::size_t(Columns) * Rows;
    MultiFrameReader reader(ds, Frames, valuesPerSlice);
    for (int o = 0; o < Frames; ++o) {
        const int slice = Frames - 1 - o;  // frame 0 is the top of the volume
        std::size_t& filled = m_valuesFilled[std::size_t(slice)];
        switch (reader.Read(o, store.Slices[slice], filled)) {
        case MultiFrameReader::Result::Filled: ++FilledSlices; break;
        case MultiFrameReader::Result::NotFound: m_report.frameNotFound = true; break;
        case MultiFrameReader::Result::Undecodable: m_report.undecodableSlice = true; break;
        case MultiFrameReader::Result::Unreadable: m_report.sliceWithoutPixels = true; break;
        }
        ReportProgress(int((o + 1) * 100.0 / Frames));
    }
}

}  // namespace lumivol
