/*
 * Reads and writes text values in the settings store and layers typed readers on the text reader:
 * the integer reader parses the text it returned, and the boolean reader tests that integer. The
 * common-profile functions put the company's key path in front and turn the 0/1 status into
 * true/false. On failure the caller's value keeps what it held.
 */
#include "common/app/RegistryHelpers.h"

#include "common/app/VersionHelpers.h"
#include "platform/SettingsStore.h"

#include <climits>
#include <new>

namespace common {

namespace {

// The leading decimal number of a text, as the C runtime's atoi reads it: white space,
// an optional sign, then digits; out-of-range values saturate.
int leadingDecimal(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // At most one sign is consumed, so "+-5" stops at the second sign and gives 0.
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - '0');
        // Clamping after each digit to 2147483648, one past INT_MAX, keeps the next multiplication
        // far inside long long however many digits follow. It also lets "-2147483648" come out
        // exactly, while "99999999999" ends as INT_MAX below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long result = negative ? -magnitude : magnitude;
    if (result > INT_MAX)
        return INT_MAX;
    return static_cast<int>(result);
}

}  // namespace

int ReadRegistryString(const QString& name, QString& value, const QString& subKey)
{
    try {
        // The text is read into a local so that `value` changes only after the store has reported
        // success.
        QString text;
        if (!platform::SettingsStore::instance().readString(subKey, name, text))
            return 1;
        value = text;
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int ReadRegistryInt(const QString& subKey, const QString& name, int& value)
{
    QString text;
    if (ReadRegistryString(name, text, subKey) != 0)
        return 1;
    value = leadingDecimal(text);
    return 0;
}

bool WriteRegistryString(const QString& value, const QString& subKey, const QString& name)
{
    return platform::SettingsStore::instance().writeString(subKey, name, value);
}

QString BuildCommonKeyPath(const QString& section)
{
    return QStringLiteral("Software\\") + GetCompanyName() + QStringLiteral("\\Common\\") + section;
}

bool GetCommonProfileString(const QString& section, const QString& name, QString& value)
{
    return ReadRegistryString(name, value, BuildCommonKeyPath(section)) == 0;
}

bool GetCommonProfileInt(const QString& section, const QString& name, int& value)
{
    return ReadRegistryInt(BuildCommonKeyPath(section), name, value) == 0;
}

bool GetCommonProfileBool(const QString& section, const QString& name, bool& value)
{
    int number = 0;
    if (!GetCommonProfileInt(section, name, number))
        return false;
    // A stored text without a leading number, such as "yes", reads as 0 and therefore gives false
    // with a successful return.
    value = number != 0;
    return true;
}

}  // namespace common
