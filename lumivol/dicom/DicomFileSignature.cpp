#include "lumivol/dicom/DicomFileSignature.h"

#include "platform/FileDescriptor.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace lumivol {

namespace {

constexpr int kPreambleBytes = 128;
constexpr unsigned kFirstDataSetGroup = 0x0002;
constexpr unsigned kLastFirstGroup = 0x0008;
constexpr int kMetaElementStart = 6;  // tag and VR of the first element of the meta information

bool isFirstGroup(unsigned group)
{
    return group >= kFirstDataSetGroup && group <= kLastFirstGroup;
}

// The meta information of a Part 10 file is explicit VR little endian and starts with
// an element of group 0002 (its group length, as a rule): a tag, then a VR of two
// capital letters.
bool startsAsMetaInformation(const unsigned char* element)
{
    const auto isCapital = [](unsigned char c) { return c >= 'A' && c <= 'Z'; };
    return element[0] == 0x02 && element[1] == 0x00 && isCapital(element[4]) && isCapital(element[5]);
}

}  // namespace

bool LooksLikeDicomFile(const QByteArray& narrowPath)
{
    const platform::FileDescriptor fd(::open(narrowPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    unsigned char head[kPreambleBytes + 4 + kMetaElementStart];
    ssize_t length = -1;
    if (fd.valid())
        length = ::pread(fd.get(), head, sizeof head, 0);
    if (length >= kPreambleBytes + 4 && std::memcmp(head + kPreambleBytes, "DICM", 4) == 0)
        return length == ssize_t(sizeof head) && startsAsMetaInformation(head + kPreambleBytes + 4);
    if (length < 8)  // not even one element
        return false;
    return isFirstGroup(head[0] | unsigned(head[1]) << 8) || isFirstGroup(unsigned(head[0]) << 8 | head[1]);
}

}  // namespace lumivol
