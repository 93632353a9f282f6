/*
 * Changes the environment that child processes inherit for as long as the object lives: the
 * constructor saves the old values and sets new ones, the destructor undoes it.
 */
#include "testsupport/widgets/ClosingModalWindows.h"

#include <QtGlobal>

namespace testsupport {

namespace {

void restore(const char* name, const QByteArray& value)
{
    // Null stands for a variable that was not set; it is removed, not left behind as an empty
    // string.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QByteArray current(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

}  // namespace

ClosingModalWindows::ClosingModalWindows(int delayMs)
    : m_preload(current("LD_PRELOAD")), m_asanOptions(current("ASAN_OPTIONS"))
{
    qputenv("NORVANE_CLOSE_MODAL_MS", QByteArray::number(delayMs));
    qputenv("LD_PRELOAD", QByteArrayLiteral(NORVANE_MODAL_CLOSER));
    // Under AddressSanitizer the preloaded closer comes before the sanitizer's runtime.
    QByteArray asan = m_asanOptions;
    // Options are separated by colons: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    if (!asan.isEmpty())
        asan += ':';
    qputenv("ASAN_OPTIONS", asan + "verify_asan_link_order=0");
}

ClosingModalWindows::~ClosingModalWindows()
{
    qunsetenv("NORVANE_CLOSE_MODAL_MS");
    restore("LD_PRELOAD", m_preload);
    restore("ASAN_OPTIONS", m_asanOptions);
}

}  // namespace testsupport
