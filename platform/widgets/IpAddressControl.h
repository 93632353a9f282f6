#pragma once
// An IPv4 address control: four number fields of 0..255 side by side. A blank control
// reads as the empty text; a partly filled one reads its blank fields as 0.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QLineEdit;

namespace platform {

class IpAddressControl : public QWidget {
public:
    explicit IpAddressControl(QWidget* parent = nullptr);

    // "a.b.c.d", or empty when every field is blank.
    QString text() const;
    // Fills the fields from a dotted text; a text that is not four numbers of 0..255
    // leaves the control blank.
    void setText(const QString& text);
    void clear();

    // Called when the user changes a field (not when the code sets the text).
    void setEditCallback(std::function<void()> callback) { m_edited = std::move(callback); }

    // The text that four fields give (blank ones read as 0, all blank as empty).
    static QString joinFields(const QStringList& fields);
    // The four fields of a dotted address, or an empty list when it is not one.
    static QStringList splitAddress(const QString& text);

private:
    std::array<QLineEdit*, 4> m_fields{};
    std::function<void()> m_edited;
};

}  // namespace platform
