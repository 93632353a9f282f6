/*
 * Builds DICOM elements as byte strings from the bottom up: numbers give tags, tags and lengths
 * give headers, and headers around values give elements, items and sequences. Byte order is
 * decided in U16 and U32 and the VR form in Header, so the rest follows the syntax by calling
 * them. Nothing is checked or padded, which lets tests write malformed data on purpose.
 */
#include "DicomEncoder.h"

#include <dcmtk/dcmdata/dcvr.h>

namespace fetchwell::testpeer {

DicomEncoder::DicomEncoder(E_TransferSyntax syntax)
    : m_syntax(syntax), m_explicitVr(DcmXfer(syntax).isExplicitVR()),
      m_bigEndian(DcmXfer(syntax).getByteOrder() == EBO_BigEndian)
{
}

QByteArray DicomEncoder::U16(quint16 value) const
{
    const char low = char(value & 0xFF), high = char(value >> 8);
    return m_bigEndian ? QByteArray(1, high) + low : QByteArray(1, low) + high;
}

// Both the halves and the bytes within them change places: 0x00010002 becomes 02 00 01 00 in
// little endian and 00 01 00 02 in big endian.
QByteArray DicomEncoder::U32(quint32 value) const
{
    const QByteArray low = U16(quint16(value & 0xFFFF)), high = U16(quint16(value >> 16));
    return m_bigEndian ? high + low : low + high;
}

QByteArray DicomEncoder::Tag(quint16 group, quint16 element) const
{
    return U16(group) + U16(element);
}

QByteArray DicomEncoder::Header(quint16 group, quint16 element, const char* vr, quint32 length) const
{
    if (!m_explicitVr)
        return Tag(group, element) + U32(length);
    const QByteArray vrBytes(vr, 2);
    if (DcmVR(vrBytes.constData()).usesExtendedLengthEncoding())
        return Tag(group, element) + vrBytes + U16(0) + U32(length);
    // The short form has a 16-bit length, so only the low bits are kept: 70000 is written as 4464,
    // kUndefined as 0xFFFF.
    return Tag(group, element) + vrBytes + U16(quint16(length));
}

QByteArray DicomEncoder::Element(quint16 group, quint16 element, const char* vr, const QByteArray& value) const
{
    return Header(group, element, vr, quint32(value.size())) + value;
}

QByteArray DicomEncoder::Undefined(quint16 group, quint16 element, const char* vr, const QByteArray& content) const
{
    return Header(group, element, vr, kUndefined) + content + SequenceDelimiter();
}

QByteArray DicomEncoder::Item(const QByteArray& content) const
{
    return Tag(0xFFFE, 0xE000) + U32(quint32(content.size())) + content;
}

QByteArray DicomEncoder::UndefinedItem(const QByteArray& content) const
{
    return Tag(0xFFFE, 0xE000) + U32(kUndefined) + content + Tag(0xFFFE, 0xE00D) + U32(0);
}

QByteArray DicomEncoder::SequenceDelimiter() const
{
    return Tag(0xFFFE, 0xE0DD) + U32(0);
}

// Built in a loop, so depth costs no stack. A level adds 32 bytes in Implicit VR and 36 in
// explicit; depth 0 returns `inner` unchanged.
QByteArray DicomEncoder::Nested(int depth, const QByteArray& inner) const
{
    QByteArray open, close;
    for (int i = 0; i < depth; ++i) {
        open += Header(0x0008, 0x1115, "SQ", kUndefined) + Tag(0xFFFE, 0xE000) + U32(kUndefined);
        close += Tag(0xFFFE, 0xE00D) + U32(0) + SequenceDelimiter();
    }
    return open + inner + close;
}

QByteArray DicomEncoder::Flat() const
{
    return Element(0x0008, 0x0060, "CS", "CT");
}

QByteArray DicomEncoder::DeepPixelData(const char* vr, int depth) const
{
    const DcmVR written(QByteArray(vr, 2).constData());
    // Only the item changes its form; the Pixel Data header and the closing delimiter stay in this
    // encoder's syntax.
    const bool readAsImplicit = written.getEVR() == EVR_UN || !written.isStandard();
    const DicomEncoder content(readAsImplicit ? EXS_LittleEndianImplicit : m_syntax);
    return Header(0x7FE0, 0x0010, vr, kUndefined) + content.Item(content.Nested(depth, content.Flat()))
        + SequenceDelimiter();
}

}  // namespace fetchwell::testpeer
