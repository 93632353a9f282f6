#pragma once
// The colour picker service: programs ask for a colour through it; tests put a
// recorder in its place (testsupport/RecordingColorPicker.h).

#include <QColor>
#include <QString>

class QWidget;

namespace platform {

struct ColorChoice {
    enum class Outcome { Chosen, Cancelled };
    Outcome outcome = Outcome::Cancelled;
    QColor colour;  // the chosen colour; invalid when cancelled
};

class ColorPickerService {
public:
    virtual ~ColorPickerService() = default;
    // Shows the picker starting at `initial` (any solid colour may be chosen).
    virtual ColorChoice pickColor(QWidget* owner, const QColor& initial) = 0;
};

// The service in force (the desktop's colour dialog unless a program or test set one).
// The caller keeps ownership of a service it sets; null restores the default.
ColorPickerService& colorPicker();
void setColorPickerService(ColorPickerService* service);

}  // namespace platform
