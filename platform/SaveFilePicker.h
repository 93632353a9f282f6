#pragma once
// The save-file picker service: programs ask for the name of a file to write through
// it; tests put a recorder in its place. The picker only names the file: whether an
// existing file may be replaced is the caller's question, asked once the name is final.

#include <QString>

namespace platform {

struct SaveFileChoice {
    bool chosen = false;
    QString path;
};

class SaveFilePickerService {
public:
    virtual ~SaveFilePickerService() = default;
    // Shows the picker titled `title` in `folder`, its name box holding `fileName`.
    virtual SaveFileChoice pickSaveFile(const QString& title, const QString& folder, const QString& fileName) = 0;
};

// The service in force: until a program or test sets one, a fallback without a window
// that answers Cancel. The caller keeps ownership of a service it sets.
SaveFilePickerService& saveFilePicker();
void setSaveFilePickerService(SaveFilePickerService* service);

}  // namespace platform
