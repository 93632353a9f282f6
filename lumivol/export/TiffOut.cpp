/*
 * Writes the samples described by a CTiffOut under a temporary name and commits the file over the
 * target once libtiff has flushed it. WriteTiff opens the handle with handlers that keep libtiff's
 * first error in a local TiffMessages, then runs SetTags and WriteRows, in this order because
 * libtiff sizes its rows and strips from the tags. The handle is closed before the file is
 * committed or abandoned. A failure's text joins libtiff's message with the system's text for
 * errno.
 */
#include "lumivol/export/TiffOut.h"

#include "platform/FileReplacement.h"
#include "platform/SystemError.h"

#include <QStringList>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

namespace lumivol {

namespace {

// libtiff's messages for one handle, kept instead of printed.
struct TiffMessages {
    QString first;
};

int KeepError(TIFF*, void* userData, const char* module, const char* format, va_list arguments)
{
    TiffMessages* messages = static_cast<TiffMessages*>(userData);
    // Only the first message is kept, as later ones tend to be consequences of it. Text beyond 511
    // bytes is cut off.
    if (messages->first.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        messages->first = module && *module ? QString::fromLocal8Bit(module) + QStringLiteral(": ") + QString::fromLocal8Bit(text)
                                            : QString::fromLocal8Bit(text);
    }
    return 1;  // handled: the process-wide handler does not print it
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

class TiffOptions {
public:
    explicit TiffOptions(TiffMessages& messages) : m_options(TIFFOpenOptionsAlloc())
    {
        // The handle opened with these options reports into `messages` by address, so that object
        // has to outlive the handle.
        TIFFOpenOptionsSetErrorHandlerExtR(m_options, KeepError, &messages);
        TIFFOpenOptionsSetWarningHandlerExtR(m_options, IgnoreWarning, nullptr);
    }
    ~TiffOptions() { TIFFOpenOptionsFree(m_options); }
    TIFFOpenOptions* get() const { return m_options; }

private:
    TIFFOpenOptions* m_options;
};

bool SetTags(TIFF* tif, const CTiffOut& t)
{
    // The chain stops at the first tag libtiff refuses. TIFFSetField is variadic and cannot check
    // its argument types, hence the explicit casts. The strip size comes last, because for a
    // request of 0 libtiff works it out from the tags already set; the default request of 1 gives
    // one row a strip.
    return TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, t.Width) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, t.Length)
           && TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
           && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(t.Bands))
           && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(t.BytesPerSample * 8))
           && TIFFSetField(tif, TIFFTAG_FILLORDER, t.FillOrder)
           && TIFFSetField(tif, TIFFTAG_PLANARCONFIG, t.PlanarConfiguration)
           && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.Photometric)
           && TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, CTiffOut::SampleFormatOf(t.DataType))
           && TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS)
           && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, t.RowsPerStripRequest));
}

// Every row through one line buffer, as libtiff may change the row it is given.
bool WriteRows(TIFF* tif, const CTiffOut& t)
{
    // Rows in Source are packed without padding: one band of 2-byte samples 512 wide makes 1024
    // bytes, so row 3 starts at byte 3072.
    const size_t lineBytes = t.LineBytes();
    void* line = _TIFFmalloc(tmsize_t(lineBytes));
    if (!line)
        return false;
    const uint8_t* source = static_cast<const uint8_t*>(t.Source);
    bool ok = true;
    for (uint32_t row = 0; ok && row < t.Length; ++row) {
        // RowSource wins when both it and Source are set.
        if (t.RowSource)
            t.RowSource(row, line);
        else
            std::memcpy(line, source + size_t(row) * lineBytes, lineBytes);
        ok = TIFFWriteScanline(tif, line, row, 0) >= 0;
    }
    _TIFFfree(line);
    return ok;
}

}  // namespace

uint16_t CTiffOut::SampleFormatOf(int dataType)
{
    // Gives the kind of number only. The sample's size comes from BytesPerSample, so a caller
    // changing DataType has to keep the two in step.
    switch (dataType) {
    case kByte:
    case kShort:
    case kLong:
        return SAMPLEFORMAT_UINT;
    case kSByte:
    case kSShort:
    case kSLong:
        return SAMPLEFORMAT_INT;
    case kFloat:
    case kDouble:
        return SAMPLEFORMAT_IEEEFP;
    default:
        return SAMPLEFORMAT_VOID;
    }
}

int CTiffOut::WriteTiff(const QString& path)
{
    m_error.clear();
    const QString name = !path.isEmpty() ? path : !OutputFileName.isEmpty() ? OutputFileName : QStringLiteral("Test.tif");
    if ((!Source && !RowSource) || Width == 0 || Length == 0) {
        m_error = QStringLiteral("The picture is empty.");
        return -1;
    }
    platform::FileReplacement file(name, platform::FileReplacement::Durability::Unflushed);
    if (!file.create()) {
        m_error = file.errorText();
        return -1;
    }
    TiffMessages messages;
    const TiffOptions options(messages);
    // Cleared so that an errno left by earlier work is not reported as this file's failure.
    errno = 0;
    // "l": a little-endian file on any machine.
    TIFF* tif = TIFFOpenExt(file.temporaryPath().constData(), "wl", options.get());
    // The explicit flush brings late write errors into the result, since TIFFClose returns
    // nothing.
    const bool written = tif && SetTags(tif, *this) && WriteRows(tif, *this) && TIFFFlush(tif);
    // Taken before TIFFClose, which may change errno.
    const int failure = errno;
    if (tif)
        TIFFClose(tif);
    if (written && file.commit())
        return 0;
    // The picture was complete and only the commit failed, so the file object has the reason, not
    // libtiff.
    if (written) {
        m_error = file.errorText();
        return -1;
    }
    file.abandon();
    // libtiff's message says what failed, the system's text why.
    QStringList reasons;
    if (!messages.first.isEmpty())
        reasons << messages.first;
    if (failure != 0)
        reasons << platform::systemErrorText(platform::windowsErrorFromErrno(failure)).trimmed();
    m_error = reasons.isEmpty() ? QStringLiteral("The TIFF file could not be written.") : reasons.join(QLatin1Char('\n'));
    return -1;
}

}  // namespace lumivol
