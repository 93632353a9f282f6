#pragma once
// The name a program shows its user (message box captions, window titles): the
// product name that start-up reads from the version block; until start-up has set it,
// the executable's name.

#include <QString>

namespace platform {

void setProductName(const QString& name);
QString productName();

}  // namespace platform
