#pragma once
// What an AE title may be: 1 to 16 characters, none of them a backslash or a control
// character. DCMTK would cut a longer title to 16 without a word; the requester and
// the dialogs refuse it instead.

#include <QString>

namespace fetchwell {

bool IsValidAeTitle(const QString& aeTitle);

}  // namespace fetchwell
