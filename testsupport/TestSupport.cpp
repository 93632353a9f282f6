#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <clocale>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

// The lowest port the kernel hands to outgoing connections.
int firstEphemeralPort()
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    bool ok = false;
    int first = 0;
    if (file.open(QIODevice::ReadOnly))
        first = QString::fromLatin1(file.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? first : 32768;
}

}  // namespace

int freeTcpPort()
{
    // Not a port the kernel picks (listen on port 0): that one comes from the ephemeral
    // range, where any outgoing connection of a test running beside this one may take it
    // before the peer listens on it. A random port below that range is taken only by
    // another test's listener, and this process never hands one out twice.
    static std::mutex mutex;
    static std::mt19937 random{std::random_device{}()};
    static std::set<int> handedOut;
    constexpr int kLowest = 10000;
    // The range is the machine's setting: read once per test program.
    static const int highest = firstEphemeralPort() - 1;
    std::lock_guard<std::mutex> lock(mutex);
    if (highest - kLowest < 1000) {
        QTcpServer server;
        return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    }
    std::uniform_int_distribution<int> pick(kLowest, highest);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int port = pick(random);
        if (handedOut.count(port))
            continue;
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, quint16(port))) {
            handedOut.insert(port);
            return port;
        }
    }
    return 0;
}

bool waitUntilListening(int port, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // A bind without SO_REUSEADDR fails while the port is in use.
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        const bool taken = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
        close(probe);
        if (taken)
            return true;
        QThread::msleep(20);
    }
    return false;
}

TimeZoneScope::TimeZoneScope(const char* zone)
    : m_previous(qgetenv("TZ")), m_wasSet(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    ::tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (m_wasSet)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    ::tzset();
}

UserLocaleScope::UserLocaleScope(const char* name)
    : m_previousRuntime(std::setlocale(LC_ALL, nullptr)), m_active(std::setlocale(LC_ALL, name) != nullptr)
{
    if (m_active)
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
}

UserLocaleScope::~UserLocaleScope()
{
    std::setlocale(LC_ALL, m_previousRuntime.c_str());
    QLocale::setDefault(m_previousQt);
}

QString binaryDir()
{
    return QStringLiteral(NORVANE_BINARY_DIR);
}

}  // namespace testsupport
