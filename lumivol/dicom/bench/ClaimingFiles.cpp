/*
 * Rewrites a DICOM file as a deflated one, with its own contents or with its pixel data replaced
 * by zero frames. For the second, DCMTK saves the meta header and the remaining data set to two
 * side files, which are read back and joined in one stream, the meta header plain and the rest
 * deflated, with the pixel data last. A failed load, read or write ends the process with status 1.
 */
#include "lumivol/dicom/bench/ClaimingFiles.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmf.h>

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumivol {

namespace claiming {

namespace {

[[noreturn]] void stop(const QString& why)
{
    std::fprintf(stderr, "deflated_claim_bench: %s\n", qPrintable(why));
    std::exit(1);
}

void check(const OFCondition& cond, const QString& what)
{
    if (cond.bad())
        stop(QStringLiteral("%1: %2").arg(what, QString::fromLatin1(cond.text())));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        stop(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

void writeAll(DcmOutputStream& out, const void* bytes, std::size_t count)
{
    const char* p = static_cast<const char*>(bytes);
    // The stream may take only part of the bytes, so the rest is offered again. When it takes
    // none, the flush makes room in its buffer; without it the loop could spin on the same bytes.
    while (count > 0) {
        const offile_off_t written = out.write(p, offile_off_t(count));
        if (!out.good())
            stop(QStringLiteral("cannot write: %1").arg(QString::fromLatin1(out.status().text())));
        if (written == 0)
            out.flush();
        p += written;
        count -= std::size_t(written);
    }
}

// The header of (7FE0,0010) OW in Explicit VR Little Endian.
std::vector<Uint8> pixelDataHeader(Uint32 length)
{
    // Low byte first: tag, VR, the two reserved bytes that follow OW, then a 32-bit length, so
    // 0x00020000 is written as 00 00 02 00.
    return {0xE0, 0x7F, 0x10, 0x00, 'O', 'W', 0, 0, Uint8(length), Uint8(length >> 8), Uint8(length >> 16),
            Uint8(length >> 24)};
}

}  // namespace

void WriteDeflated(const QString& source, const QString& target)
{
    DcmFileFormat file;
    check(file.loadFile(source.toUtf8().constData()), source);
    check(file.saveFile(target.toUtf8().constData(), EXS_DeflatedLittleEndianExplicit, EET_ExplicitLength,
                        EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta),
          target);
}

void WriteClaimingFile(const QString& source, const QString& target, int frames)
{
    DcmFileFormat file;
    check(file.loadFile(source.toUtf8().constData()), source);
    DcmDataset& ds = *file.getDataset();
    Uint16 rows = 0, columns = 0;
    ds.findAndGetUint16(DCM_Rows, rows);
    ds.findAndGetUint16(DCM_Columns, columns);
    const long long frameBytes = 2LL * rows * columns;
    const long long pixelBytes = frameBytes * frames;
    // The length field has 32 bits and 0xFFFFFFFF means undefined length, which leaves this as the
    // largest even length. 32,000 frames of 256x256 make 4,194,304,000 bytes and still fit, but
    // not in an int, hence the 64-bit products.
    if (pixelBytes > 0xFFFFFFFELL)
        stop(QStringLiteral("%1 frames of %2 bytes do not fit in one value").arg(frames).arg(frameBytes));
    // remove() hands the element to the caller, hence the delete. The new pixel data is appended
    // after the saved data set, so the source must have no tag above it.
    delete ds.remove(DCM_PixelData);
    check(ds.putAndInsertString(DCM_NumberOfFrames, QByteArray::number(frames).constData()), target);

    // The meta header as DCMTK writes it for a deflated file, then the data set in
    // Explicit VR Little Endian with the pixel data header and the zeros, deflated.
    const QString metaPart = target + QStringLiteral(".meta");
    const QString dataSetPart = target + QStringLiteral(".dataset");
    check(file.saveFile(metaPart.toUtf8().constData(), EXS_DeflatedLittleEndianExplicit, EET_ExplicitLength,
                        EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta),
          metaPart);
    check(ds.saveFile(dataSetPart.toUtf8().constData(), EXS_LittleEndianExplicit), dataSetPart);
    Uint32 metaLength = 0;
    check(file.getMetaInfo()->findAndGetUint32(DCM_FileMetaInformationGroupLength, metaLength), metaPart);
    // Preamble, DICM mark and the 12-byte group length element, then the bytes which that element
    // counts after itself: a group length of 200 keeps 344 bytes.
    const QByteArray meta = readAll(metaPart).left(128 + 4 + 12 + int(metaLength));
    const QByteArray dataSet = readAll(dataSetPart);
    QFile::remove(metaPart);
    QFile::remove(dataSetPart);

    DcmOutputFileStream out(OFFilename(target.toUtf8().constData()));
    check(out.status(), target);
    writeAll(out, meta.constData(), std::size_t(meta.size()));
    // Installed only after the meta header, which the format leaves uncompressed; what is written
    // from here on is deflated.
    check(out.installCompressionFilter(ESC_zlib), target);
    writeAll(out, dataSet.constData(), std::size_t(dataSet.size()));
    const std::vector<Uint8> header = pixelDataHeader(Uint32(pixelBytes));
    writeAll(out, header.data(), header.size());
    const std::vector<char> zeros(std::size_t(frameBytes), 0);
    for (int f = 0; f < frames; ++f)
        writeAll(out, zeros.data(), zeros.size());
    // The deflater can hold output that one flush does not drain. An error ends the loop too, and
    // the check after it catches that.
    do {
        out.flush();
    } while (!out.isFlushed() && out.good());
    check(out.status(), target);
}

}  // namespace claiming

}  // namespace lumivol
