/*
 * Turns the argument list into a filled ArchiveArguments or a sentence saying why it was refused.
 * A table built over the caller's struct pairs each option name with the member that takes its
 * value, so parsing and the check for missing options share one list. The first refusal ends the
 * reading, and an empty text means success.
 */
#include "tools/archivesettings/ArchiveArguments.h"

#include <algorithm>
#include <vector>

namespace archivesettings {

namespace {

// An option and where its value goes: a text or a port.
struct Option {
    QString name;
    QString* text;
    int* port;
    bool required;
};

// The pointers lead into `a`, so the table must not outlive it. Each row sets either `text` or
// `port` and leaves the other null, which is how take() tells them apart.
std::vector<Option> optionsOf(ArchiveArguments& a)
{
    ArchiveEntry& e = a.entry;
    return {{QStringLiteral("--registry"), &a.registry, nullptr, true},
            {QStringLiteral("--station"), &e.station, nullptr, true},
            {QStringLiteral("--archive-ae"), &e.archiveAe, nullptr, true},
            {QStringLiteral("--archive-port"), nullptr, &e.archivePort, true},
            {QStringLiteral("--receive-port"), nullptr, &e.receivePort, true},
            {QStringLiteral("--local-ae"), &e.localAe, nullptr, true},
            {QStringLiteral("--address"), &e.address, nullptr, false},
            {QStringLiteral("--image-root"), &e.imageRoot, nullptr, true}};
}

// Why `value` does not fit `option`; empty when it was taken.
QString take(const Option& option, const QString& value)
{
    if (option.text) {
        *option.text = value;
        return QString();
    }
    bool ok = false;
    const int port = value.toInt(&ok, 10);
    // "abc", "0" and "70000" are all refused here, before the target is touched.
    if (!ok || port < 1 || port > 65535)
        return QStringLiteral("%1 takes a port number 1..65535, not \"%2\"").arg(option.name, value);
    *option.port = port;
    return QString();
}

// The station list keeps a station as "name,address,AE,port" between "|".
QString unfitForStationList(const ArchiveEntry& entry)
{
    // Only these two texts reach the station's record from the command line; its address is fixed
    // and its port is a checked number.
    for (const QString& text : {entry.station, entry.archiveAe})
        if (text.contains(QLatin1Char('|')) || text.contains(QLatin1Char(',')))
            return QStringLiteral("\"%1\" holds a \"|\" or \",\", which the station list cannot keep").arg(text);
    return QString();
}

}  // namespace

QString usage()
{
    return QStringLiteral("usage: archivesettings --registry FILE --station NAME --archive-ae AE --archive-port N"
                          " --receive-port N --local-ae AE [--address ADDR] --image-root DIR");
}

// Values are stored while reading, so `arguments` may be partly filled after a refusal.
QString readArguments(const QStringList& args, ArchiveArguments& arguments)
{
    const std::vector<Option> options = optionsOf(arguments);
    QStringList given;
    // The name stands at i and its value at i + 1. The value is taken whatever it looks like:
    // "--station --local-ae" names the station "--local-ae".
    for (int i = 0; i < args.size(); i += 2) {
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const Option& o) { return o.name == args[i]; });
        if (option == options.end())
            return QStringLiteral("unknown argument \"%1\"").arg(args[i]);
        if (i + 1 >= args.size())
            return QStringLiteral("%1 needs a value").arg(args[i]);
        const QString refused = take(*option, args[i + 1]);
        if (!refused.isEmpty())
            return refused;
        given << option->name;
    }
    for (const Option& option : options)
        if (option.required && !given.contains(option.name))
            return QStringLiteral("%1 is missing").arg(option.name);
    return unfitForStationList(arguments.entry);
}

}  // namespace archivesettings
