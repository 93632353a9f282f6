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

bool isFirstGroup(unsigned group)
{
    return group >= kFirstDataSetGroup && group <= kLastFirstGroup;
}

}  // namespace

bool LooksLikeDicomFile(const QByteArray& narrowPath)
{
    const platform::FileDescriptor fd(::open(narrowPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    unsigned char head[kPreambleBytes + 4];
    ssize_t length = -1;
    if (fd.valid())
        length = ::pread(fd.get(), head, sizeof head, 0);
    if (length == ssize_t(sizeof head) && std::memcmp(head + kPreambleBytes, "DICM", 4) == 0)
        return true;
    if (length < 8)  // not even one element
        return false;
    return isFirstGroup(head[0] | unsigned(head[1]) << 8) || isFirstGroup(unsigned(head[0]) << 8 | head[1]);
}

}  // namespace lumivol
