/*
 * Turns the outcome of a load into message boxes. Text looks a string number up in the resource
 * module and falls back on englishText; ShowLoadReport, ShowTooManyImages and ShowOutOfMemory take
 * their texts or captions from it, while ShowOpenFailure works with fixed English literals. The
 * functions keep no state: each composes its text and hands it to the message-box service in a
 * single call.
 */
#include "lumivol/dicom/LoaderMessages.h"

#include "platform/MessageBoxService.h"
#include "platform/ResourceModule.h"
#include "platform/TextFormat.h"

#include <QLocale>
#include <QStringList>

#include <cstdlib>
#include <utility>

namespace lumivol {

namespace loader_messages {
namespace {

const char* englishText(StringId id)
{
    // An id without a case ends at the empty string below, so a new StringId needs a case here to
    // have a fallback text.
    switch (id) {
    case kLumivolError: return "Lumivol Error";
    case kNotEnoughMemory: return "Not enough Memory to load the dataset";
    case kDecodingImageData: return "Decoding Image Data...";
    case kCannotFindFrame: return "DICOM Dataset Load Error. Cannot find requested frame.";
    case kNoPixelData: return "DICOM Dataset Load Error. The requested frame holds no pixel data.";
    case kDicomLoadError: return "DICOM Load Error";
    case kCannotDecompressFrame: return "DICOM Dataset Load Error. Cannot decompress requested frame.";
    case kDatasetLoadError: return "DICOM Dataset Load Error.";
    case kFilesLeftOut:
        return "%d file(s) of the series could not be read and were left out. The volume lacks their slices, so "
               "distances across them are too short.";
    // The placeholders must keep the order and types that ShowLoadReport passes: one int, then two
    // doubles. A translated text in the resource module is bound by the same rule.
    case kPositionGaps:
        return "The slice positions of the series have %d gap(s), the first from %.2f mm to %.2f mm. The volume lacks "
               "slices there, so distances across them are too short.";
    case kRepeatedPositions:
        return "%d slice(s) of the series have the position of another slice (two series in one folder?). The volume "
               "stacks them as slices of their own, so distances across them are too long.";
    }
    return "";
}

}  // namespace

QString Text(StringId id)
{
    // An empty string from the module counts as a missing one, so a blank resource entry also
    // gives the English text.
    const QString text = platform::ResourceModule::loadString(id);
    return text.isEmpty() ? QString::fromUtf8(englishText(id)) : text;
}

void ShowOpenFailure(const QString& path, const QString& errorText)
{
    const QString text = platform::formatInserts(QStringLiteral("Failed loading file %1!s!\n%2!s!"), path, errorText);
    platform::messageBoxes().show(text, QStringLiteral("Error"), platform::kMbOk | platform::kMbIconError);
}

void ShowLoadReport(const LoadReport& report)
{
    QStringList parts;
    // The order of the rows is the order of the paragraphs in the box, ahead of the counted lines
    // below.
    const std::pair<bool, StringId> blankReasons[] = {
        {report.frameNotFound, kCannotFindFrame},
        {report.unreadableFile, kDatasetLoadError},
        {report.undecodableSlice, kCannotDecompressFrame},
        {report.sliceWithoutPixels, kNoPixelData},
    };
    for (const auto& [told, id] : blankReasons) {
        if (told)
            parts.append(Text(id));
    }
    if (report.filesLeftOut > 0)
        parts.append(platform::formatText(Text(kFilesLeftOut), report.filesLeftOut));
    // Files left out leave gaps of their own, which their line tells already.
    const PositionGaps& gaps = report.positionGaps;
    // With 2 files left out and 2 slices missing the line is dropped; with 3 missing it is shown,
    // and its count then covers all the gaps, including those the left-out files made.
    if (gaps.count > 0 && gaps.missing > report.filesLeftOut)
        parts.append(platform::formatShownText(QLocale(), Text(kPositionGaps), gaps.count, gaps.from, gaps.to));
    if (report.repeatedPositions > 0)
        parts.append(platform::formatText(Text(kRepeatedPositions), report.repeatedPositions));
    if (!parts.isEmpty())
        platform::messageBoxes().show(parts.join(QStringLiteral("\n\n")), Text(kDicomLoadError), platform::kMbOk);
}

void ShowTooManyImages(int limit)
{
    const QString text = platform::formatText(
        QStringLiteral("The series holds more than %d images or frames. Lumivol cannot load it."), limit);
    platform::messageBoxes().show(text, Text(kDicomLoadError), platform::kMbOk | platform::kMbIconError);
}

void ShowOutOfMemory()
{
    platform::messageBoxes().show(Text(kNotEnoughMemory), Text(kLumivolError), platform::kMbOk);
}

void EndForLackOfMemory()
{
    // The box has to come first, because std::exit does not return. It runs the destructors of
    // static objects but not those of the locals still on the stack.
    ShowOutOfMemory();
    std::exit(-1);
}

}  // namespace loader_messages

}  // namespace lumivol
