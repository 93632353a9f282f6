/*
 * Builds an address entry from four line edits and converts between them and one dotted text.
 * text() gathers the fields and leaves the result to joinFields(); setText() goes the other way
 * through splitAddress(), whose empty list blanks the control.
 */
#include "platform/widgets/IpAddressControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace platform {

IpAddressControl::IpAddressControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        // Takes 0 to 255, also with one leading zero as in 07; a 6 typed after 25 is refused. The
        // last question mark makes a blank field valid.
        static const QRegularExpression kByte(QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[0-9]?[0-9])?"));
        field->setValidator(new QRegularExpressionValidator(kByte, field));
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        connect(field, &QLineEdit::textEdited, this, [this] {
            if (m_edited)
                m_edited();
        });
        layout->addWidget(field, 1);
        m_fields[i] = field;
    }
}

QString IpAddressControl::joinFields(const QStringList& fields)
{
    bool anyFilled = false;
    QStringList numbers;
    for (const QString& field : fields) {
        anyFilled = anyFilled || !field.isEmpty();
        // The trip through int drops leading zeros: "07", "", "1", "2" give 7.0.1.2.
        numbers << QString::number(field.isEmpty() ? 0 : field.toInt());
    }
    return anyFilled ? numbers.join(QLatin1Char('.')) : QString();
}

QStringList IpAddressControl::splitAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // toInt() accepts a leading plus, so "+12" needs its own test; an empty part already fails
        // through ok.
        if (!ok || part.size() > 3 || value < 0 || value > 255 || part.startsWith(QLatin1Char('+')))
            return {};
    }
    return parts;
}

QString IpAddressControl::text() const
{
    QStringList fields;
    for (const QLineEdit* field : m_fields)
        fields << field->text();
    return joinFields(fields);
}

void IpAddressControl::setText(const QString& text)
{
    const QStringList parts = splitAddress(text);
    // The list may be empty, so that is tested before indexing it.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(parts.isEmpty() ? QString() : QString::number(parts[int(i)].toInt()));
}

void IpAddressControl::clear()
{
    setText(QString());
}

}  // namespace platform
