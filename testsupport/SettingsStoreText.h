#pragma once
// The settings store file of the test's own XDG_CONFIG_HOME, as text (empty when
// there is none yet), for checks of values by name.

#include <QFile>
#include <QString>

namespace testsupport {

inline QString settingsStoreText()
{
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace testsupport
