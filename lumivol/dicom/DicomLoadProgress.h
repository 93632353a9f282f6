#pragma once
// Where the series loader reports the progress of its pixel pass: the main dialog's
// progress bar in the program, a recorder in tests. Called on the loading thread.

#include <QString>

namespace lumivol {

class CDicomLoadProgress {
public:
    virtual ~CDicomLoadProgress() = default;
    // `text` is the pass's caption, `percent` 0..100.
    virtual void SetProgressText(const QString& text, int percent) = 0;
};

}  // namespace lumivol
