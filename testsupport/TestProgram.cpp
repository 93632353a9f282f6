// What the main of every test program does: gives the process a sandbox of its own
// (settings store, data folder for logs, temp folder, runtime folder for lock files)
// and its application object, then runs the tests or a registered child-process entry.
// Each test starts from an empty sandbox and the process's starting environment, as
// it would in a process of its own (FreshTestState.h).

#include "testsupport/TestProgram.h"
#include "testsupport/FreshTestState.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace testsupport {
std::map<std::string, ChildMain>& childRegistry();
}

namespace testsupport {

int runTestProgram(int argc, char** argv, const ApplicationFactory& makeApplication)
{
    const bool child = argc >= 3 && std::strcmp(argv[1], "--child") == 0;

    // A child shares its parent's sandbox so that both see one settings store.
    std::unique_ptr<QTemporaryDir> sandbox;
    if (!child || qEnvironmentVariableIsEmpty("NORVANE_TEST_SANDBOX")) {
        sandbox = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/norvane-test-XXXXXX");
        const QString root = sandbox->path();
        for (const char* sub : {"config", "data", "tmp", "runtime"})
            QDir(root).mkpath(sub);
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(root + "/tmp", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("NORVANE_TEST_SANDBOX", root.toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
        qputenv("TMP", (root + "/tmp").toUtf8());
        qputenv("TMPDIR", (root + "/tmp").toUtf8());
        // The host volume's shared-memory names are machine-wide; each test program
        // (and the programs it starts) takes names of its own.
        qputenv("NORVANE_HOST_OBJECT_NAME", "NorvaneTest" + QFileInfo(root).fileName().toUtf8() + "Object");
    }
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);

    if (child) {
        auto& registry = childRegistry();
        auto it = registry.find(argv[2]);
        if (it == registry.end())
            return 99;
        QStringList args;
        for (int i = 3; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return it->second(args);
    }

    ::testing::InitGoogleTest(&argc, argv);
    installFreshTestState(::testing::UnitTest::GetInstance()->listeners());
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
