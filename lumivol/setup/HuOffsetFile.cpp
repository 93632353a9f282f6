#include "lumivol/setup/HuOffsetFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileNameText.h"
#include "platform/FileReplacement.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace lumivol {

QString HuOffsetFilePath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/_Offset.txt");
}

std::optional<QByteArray> ReadHuOffsetFileLine(const QString& dataFolder)
{
    // Opened without waiting for a writer, and checked on the open file itself, so that
    // nothing can be put in its place between the check and the read.
    const platform::FileDescriptor fd(::open(platform::fileNameBytes(HuOffsetFilePath(dataFolder)).constData(),
                                             O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Text, QFileDevice::DontCloseHandle))
        return std::nullopt;
    return file.readLine(1024);
}

bool WriteHuOffsetFile(const QString& dataFolder, int16_t offset, QString* reason)
{
    if (dataFolder.isEmpty())
        return true;
    platform::FileReplacement file(HuOffsetFilePath(dataFolder));
    bool ok = file.create();
    if (ok && !platform::writeAll(file.descriptor(), QByteArray::number(int(offset))))
        ok = file.failWithErrno();
    if (ok && file.commit())
        return true;
    if (reason)
        *reason = file.errorText();
    return false;
}

}  // namespace lumivol
