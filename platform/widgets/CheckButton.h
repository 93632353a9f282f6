#pragma once
// A push-like check button whose check state only the code sets: a click sends the
// command but leaves the check as it was.

#include <QPushButton>

namespace platform {

class CheckButton : public QPushButton {
public:
    explicit CheckButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent)
    {
        setCheckable(true);
    }

protected:
    void nextCheckState() override {}
};

}  // namespace platform
