#include "lumivol/setup/HuOffsetFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileReplacement.h"

namespace lumivol {

QString HuOffsetFilePath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/_Offset.txt");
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
