/*
 * Reads a port through the shared number reader and narrows it, since 1 to 65535 fits an int.
 */
#include "fetchwell/dialogs/TypedPort.h"

#include "platform/TypedNumber.h"

namespace fetchwell {

std::optional<int> ReadTypedPort(const QString& text)
{
    const platform::FieldReading<long long> port = platform::readIntegerField(text, 1, 65535);
    return port.value ? std::optional<int>(int(*port.value)) : std::nullopt;
}

}  // namespace fetchwell
