#pragma once
// The save-file picker over the desktop's file dialog, owned by the active window. It
// does not ask about replacing a file: the caller asks once the name is final.

#include "platform/SaveFilePicker.h"

namespace platform {

class QtSaveFilePicker : public SaveFilePickerService {
public:
    SaveFileChoice pickSaveFile(const QString& title, const QString& folder, const QString& fileName) override;
};

}  // namespace platform
