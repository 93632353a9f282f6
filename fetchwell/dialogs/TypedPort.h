#pragma once
// A port typed into a dialog (the station's, the receiver's), read as every typed
// number is (platform/TypedNumber.h): a whole number from 1 to 65535, so that "104x"
// or "1.000" is no port.

#include <QString>

#include <optional>

namespace fetchwell {

std::optional<int> ReadTypedPort(const QString& text);

}  // namespace fetchwell
