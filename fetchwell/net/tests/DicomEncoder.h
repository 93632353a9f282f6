#pragma once
// Writes data sets as bytes, element by element, the way a peer may send them: any VR
// on any tag, defined or undefined lengths, items anywhere, in the byte order and VR
// form of a transfer syntax. DCMTK's writer would refuse much of this, and would go as
// deep into the stack as its reader.

#include <dcmtk/dcmdata/dcxfer.h>

#include <QByteArray>

namespace fetchwell::testpeer {

constexpr quint32 kUndefined = 0xFFFFFFFFu;

class DicomEncoder {
public:
    explicit DicomEncoder(E_TransferSyntax syntax);

    bool ExplicitVr() const { return m_explicitVr; }

    QByteArray U16(quint16 value) const;
    QByteArray U32(quint32 value) const;
    QByteArray Tag(quint16 group, quint16 element) const;

    // An element with `length` in its header (the value's size when not given). In an
    // explicit syntax the VR is written as given, with the length field that DCMTK
    // reads for it; in Implicit VR the VR is not written.
    QByteArray Element(quint16 group, quint16 element, const char* vr, const QByteArray& value) const;
    QByteArray Header(quint16 group, quint16 element, const char* vr, quint32 length) const;
    // An element of undefined length: header, content and sequence delimiter.
    QByteArray Undefined(quint16 group, quint16 element, const char* vr, const QByteArray& content) const;

    QByteArray Item(const QByteArray& content) const;           // defined length
    QByteArray UndefinedItem(const QByteArray& content) const;  // with its delimiter
    QByteArray SequenceDelimiter() const;

    // `depth` sequences of undefined length, one undefined-length item each, around
    // `inner`: (0008,1115) in the syntax's own VR form.
    QByteArray Nested(int depth, const QByteArray& inner) const;
    // A short element that nests nothing: (0008,0060) Modality "CT".
    QByteArray Flat() const;
    // Pixel Data (7FE0,0010) as `vr` of undefined length, holding one item with `depth`
    // nested levels around Flat(). The item is written as the parser reads it: in
    // Implicit VR Little Endian under UN or a VR it does not know, else in this syntax.
    QByteArray DeepPixelData(const char* vr, int depth) const;

private:
    E_TransferSyntax m_syntax;
    bool m_explicitVr;
    bool m_bigEndian;
};

}  // namespace fetchwell::testpeer
