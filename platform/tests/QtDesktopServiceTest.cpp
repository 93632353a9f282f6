#include "platform/widgets/QtDesktopService.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The launcher is the one on PATH: each test puts a script of its own there, which
// notes what it was asked and answers as a desktop would, and takes PATH back after.
// PATH holds that folder alone, so that no test runs the machine's own launcher (where
// a desktop is installed it would open the user's file manager), and the scripts name
// the tools they run by their full paths.
class QtDesktopServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bin.isValid());
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.path()));
        m_shown = m_bin.filePath(QStringLiteral("shown.log"));
        QFile file(m_shown);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        const QByteArray pid = ReadFile(m_bin.filePath(QStringLiteral("viewer.pid"))).trimmed();
        if (!pid.isEmpty())
            ::kill(pid.toInt(), SIGTERM);
    }

    void WriteLauncher(const QByteArray& body)
    {
        const QString path = m_bin.filePath(QStringLiteral("xdg-open"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho \"$1\" >> '" + QFile::encodeName(m_shown) + "'\n" + body + "\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_bin;
    QByteArray m_oldPath;
    QString m_shown;
};

TEST_F(QtDesktopServiceTest, TheLaunchersAnswerIsTheResult)
{
    const struct {
        const char* name;
        QByteArray launcher;  // empty: no launcher on PATH
        bool shown;
    } cases[] = {
        {"a program opened it", "exit 0", true},
        {"no program for the type", "exit 3", false},
        {"no launcher installed", "", false},
    };
    const QString folder = testsupport::sandboxDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_bin.filePath(QStringLiteral("xdg-open")));
        if (!c.launcher.isEmpty())
            WriteLauncher(c.launcher);
        platform::QtDesktopService desktop;
        EXPECT_EQ(desktop.openInViewer(folder), c.shown);
    }
    // Each launcher that was there was asked for the folder itself.
    EXPECT_EQ(ReadFile(m_shown), QFile::encodeName(folder + "\n" + folder + "\n"));
}

TEST_F(QtDesktopServiceTest, AViewerInTheLaunchersForegroundCountsAsShownWithoutWaitingForIt)
{
    WriteLauncher("echo $$ > '" + QFile::encodeName(m_bin.filePath(QStringLiteral("viewer.pid"))) +
                  "'\nexec /bin/sleep 60");
    platform::QtDesktopService desktop;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(desktop.openInViewer(testsupport::sandboxDir()));
    EXPECT_LT(elapsed.elapsed(), 30000);
}

TEST_F(QtDesktopServiceTest, AMissingFileIsNotHandedToTheDesktop)
{
    WriteLauncher("exit 0");
    platform::QtDesktopService desktop;
    EXPECT_FALSE(desktop.openInViewer(m_bin.filePath(QStringLiteral("gone.log"))));
    EXPECT_TRUE(ReadFile(m_shown).isEmpty());
}

}  // namespace
