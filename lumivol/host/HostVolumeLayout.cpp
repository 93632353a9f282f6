/*
 * Turns object numbers into shared-memory names and moves header fields between a struct and raw
 * bytes at fixed offsets. The reader and the writer go through the same offsets, so the two sides
 * agree on the layout. Neither checks a length: the caller supplies a buffer of kHeaderBytes.
 */
#include "lumivol/host/HostVolumeLayout.h"

#include <cstring>

namespace lumivol::host {

namespace {

// Copying instead of casting the pointer avoids alignment and aliasing trouble.
template <typename T>
T field(const unsigned char* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// T is deduced from the argument, so a field's type in HostHeader sets how many bytes are written;
// readHeader's explicit types must match it.
template <typename T>
void setField(unsigned char* bytes, size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

}  // namespace

QString objectName(int number)
{
    // The names are machine-wide: test programs running side by side each name their
    // objects apart (NORVANE_HOST_OBJECT_NAME); a host program and Lumivol leave it unset.
    QString base = qEnvironmentVariable("NORVANE_HOST_OBJECT_NAME");
    if (base.isEmpty())
        base = QStringLiteral("HaldenForLumivolObject");
    // Pads to four digits: number 12 ends the name in "0012".
    return QStringLiteral("/%1%2").arg(base).arg(number, 4, 10, QLatin1Char('0'));
}

HostHeader readHeader(const unsigned char* bytes)
{
    HostHeader h;
    h.sliceCount = field<int32_t>(bytes, kSliceCountOffset);
    h.spacingX = field<double>(bytes, kSpacingXOffset);
    h.spacingY = field<double>(bytes, kSpacingYOffset);
    h.thickness = field<double>(bytes, kThicknessOffset);
    h.minimum = field<int16_t>(bytes, kMinimumOffset);
    h.maximum = field<int16_t>(bytes, kMaximumOffset);
    h.columns = field<int32_t>(bytes, kColumnsOffset);
    h.rows = field<int32_t>(bytes, kRowsOffset);
    return h;
}

void writeHeader(const HostHeader& h, unsigned char* bytes)
{
    setField(bytes, kSliceCountOffset, h.sliceCount);
    setField(bytes, kSpacingXOffset, h.spacingX);
    setField(bytes, kSpacingYOffset, h.spacingY);
    setField(bytes, kThicknessOffset, h.thickness);
    setField(bytes, kMinimumOffset, h.minimum);
    setField(bytes, kMaximumOffset, h.maximum);
    setField(bytes, kColumnsOffset, h.columns);
    setField(bytes, kRowsOffset, h.rows);
}

}  // namespace lumivol::host
