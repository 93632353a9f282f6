#pragma once
// A combo box with an edit field (the Windows drop-down style). Its selection is the
// entry last chosen in the list or set by the code; typing in the field while the list
// is closed leaves no selection (-1) until an entry is chosen, as on Windows.

#include <QComboBox>

#include <functional>

namespace platform {

class EditableCombo : public QComboBox {
public:
    explicit EditableCombo(QWidget* parent = nullptr);

    int selection() const { return m_selection; }
    // Selects entry `index` (its text goes into the field); -1 or an index out of range
    // clears the selection and leaves the field as it is.
    void select(int index);
    // Empties the list and the field.
    void resetContent();

    // Called when the user types in the field.
    void setEditCallback(std::function<void()> callback) { m_edited = std::move(callback); }

private:
    int m_selection = -1;
    std::function<void()> m_edited;
};

}  // namespace platform
