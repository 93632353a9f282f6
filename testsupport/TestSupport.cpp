#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>

#include <map>
#include <string>

namespace testsupport {

std::map<std::string, ChildMain>& childRegistry()
{
    static std::map<std::string, ChildMain> registry;
    return registry;
}

ChildRegistration::ChildRegistration(const char* name, ChildMain entry)
{
    childRegistry()[name] = std::move(entry);
}

QString sandboxDir()
{
    return qEnvironmentVariable("NORVANE_TEST_SANDBOX");
}

QString selfPath()
{
    return QCoreApplication::applicationFilePath();
}

int runProgram(const QString& program, const QStringList& args, int timeoutMs, QByteArray* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return -1000;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1000;
    }
    if (output)
        *output = process.readAll();
    if (process.exitStatus() != QProcess::NormalExit)
        return -1000;
    return process.exitCode();
}

int freeTcpPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

QString sourceDir()
{
#ifdef NORVANE_SOURCE_DIR
    return QStringLiteral(NORVANE_SOURCE_DIR);
#else
    return QString();
#endif
}

QString binaryDir()
{
#ifdef NORVANE_BINARY_DIR
    return QStringLiteral(NORVANE_BINARY_DIR);
#else
    return QString();
#endif
}

}  // namespace testsupport
