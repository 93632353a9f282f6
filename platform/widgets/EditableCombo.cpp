/*
 * Tracks the selected entry apart from Qt's current index, so that typing can end the selection.
 */
#include "platform/widgets/EditableCombo.h"

#include <QLineEdit>

namespace platform {

EditableCombo::EditableCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Return in the field must not add or pick entries by itself.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        // Cleared before the callback, which therefore already sees -1 from selection().
        m_selection = -1;
        if (m_edited)
            m_edited();
    });
    // activated comes only from user choices; code that changes the index has to set m_selection
    // itself, as select() does.
    connect(this, &QComboBox::activated, this, [this](int index) { m_selection = index; });
}

void EditableCombo::select(int index)
{
    if (index < 0 || index >= count()) {
        m_selection = -1;
        return;
    }
    m_selection = index;
    setCurrentIndex(index);
    setEditText(itemText(index));
}

void EditableCombo::resetContent()
{
    clear();
    clearEditText();
    m_selection = -1;
}

}  // namespace platform
