#pragma once
// Files for the export tests: a folder per test, an old file a failed export must
// leave alone, and what a folder holds afterwards.

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

namespace exporttest {

inline QString TestFolder(const char* area)
{
    const QString folder = testsupport::sandboxDir() + "/" + area + "/"
                           + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QDir().mkpath(folder);
    return folder;
}

inline void WriteOldFile(const QString& path)
{
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
}

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every name in the folder, hidden ones too: a temporary file left behind shows.
inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace exporttest
