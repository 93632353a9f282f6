// Every text that the main window and the preset editor show fits its control in the
// fonts of a Debian desktop: DejaVu Sans (fonts-dejavu-core), the fontconfig default
// for "Sans Serif", at the sizes desktops set for it. The windows are built from their
// templates as the program builds them, and each control is given the longest texts
// the program puts into it.

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "lumivol/view/SlabLines.h"
#include "platform/widgets/TemplateDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <map>

using namespace lumivol;

namespace {

const QString kDebianSans = QStringLiteral("DejaVu Sans");

// The application font for the test's length, put back afterwards.
class ApplicationFont {
public:
    explicit ApplicationFont(const QFont& font) : m_saved(QApplication::font()) { QApplication::setFont(font); }
    ~ApplicationFont() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

// A caption as drawn: "&&" shows one "&", a single "&" marks the mnemonic and shows none.
QString shownText(const QString& caption)
{
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// The width the control's style leaves for a text, and the width the text takes.
struct Fit {
    int room = 0;
    int needed = 0;
};

Fit buttonFit(QPushButton* button, const QString& text)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.features = button->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return {contents.width(), button->fontMetrics().horizontalAdvance(shownText(text))};
}

Fit comboFit(QComboBox* combo, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return {field.width(), combo->fontMetrics().horizontalAdvance(text)};
}

Fit editFit(QLineEdit* edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    constexpr int kLineEditMargin = 2;  // QLineEdit's own space on either side of its text
    return {contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin,
            edit->fontMetrics().horizontalAdvance(text)};
}

Fit labelFit(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        const QString saved = label->text();
        label->setText(text);
        const Fit fit{label->width(), label->sizeHint().width()};
        label->setText(saved);
        return fit;
    }
    // Check boxes and group boxes: their own size hint holds the box or the frame.
    auto* group = qobject_cast<QGroupBox*>(control);
    return {control->width(), group ? group->minimumSizeHint().width() : control->sizeHint().width()};
}

Fit fitOf(QWidget* control, const QString& text)
{
    if (auto* button = qobject_cast<QPushButton*>(control))
        return buttonFit(button, text);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return comboFit(combo, text);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return editFit(edit, text);
    return labelFit(control, text);
}

using TextsById = std::map<int, QStringList>;

// The control of a template entry: statics without an identifier (0) share it, and
// are told apart by their caption.
QWidget* controlOf(const platform::TemplateDialog& dialog, const platform::ControlTemplate& c)
{
    if (c.id != 0)
        return dialog.control(c.id);
    for (QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("0"), Qt::FindDirectChildrenOnly))
        if (label->text() == c.caption)
            return label;
    return nullptr;
}

QStringList dialogStrings(std::initializer_list<unsigned> ids)
{
    QStringList texts;
    for (unsigned id : ids)
        texts << dialogString(id);
    return texts;
}

TextsById mainWindowRuntimeTexts()
{
    QStringList autoCalc;
    for (int autoSlabs = 0; autoSlabs <= 2; ++autoSlabs)
        autoCalc << dialogString(AutoSlabsLabelString(autoSlabs));
    return {
        {IDC_AUTO_CALC, autoCalc},
        {IDC_VIEW_DIRECTION, dialogStrings({IDS_DIRECTION_AP, IDS_DIRECTION_AP + 1, IDS_DIRECTION_AP + 2,
                                            IDS_DIRECTION_AP + 3, IDS_DIRECTION_AP + 4, IDS_DIRECTION_AP + 5})},
        {IDC_VIEW_TYPE, dialogStrings({IDS_PRESET_BONE_TEETH, IDS_PRESET_BONE_TEETH + 1, IDS_PRESET_BONE_TEETH + 2,
                                       IDS_PRESET_BONE_TEETH + 3, IDS_PRESET_TMJ, IDS_PRESET_TRANSPARENT_SKIN})},
        {IDC_BONE_THRESHOLD, {QStringLiteral("-32768")}},
        {IDC_PROGRESS_TEXT, {QStringLiteral("100 %")}},
    };
}

TextsById editorRuntimeTexts()
{
    TextsById texts = {
        {IDC_DATASET_MIN, {QStringLiteral("-32768")}},
        {IDC_DATASET_MAX, {QStringLiteral("-32768")}},
    };
    for (const RangeControls& c : kRangeControls) {
        texts[c.low] = texts[c.high] = {QStringLiteral("-32768")};
        texts[c.transparency] = {QLocale().toString(100.0, 'f', 2)};
        texts[c.brightnessText] = {QStringLiteral("100")};
    }
    return texts;
}

struct WindowCase {
    const char* name;
    const platform::DialogTemplate& (*dialogTemplate)();
    TextsById (*runtime)();
};

class TemplateLabels : public ::testing::TestWithParam<int> {};

TEST_P(TemplateLabels, EveryTextFitsItsControlInTheDebianDesktopFont)
{
    const ApplicationFont font(QFont(kDebianSans, GetParam()));
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), kDebianSans)
        << "the test needs the font of fonts-dejavu-core (scripts/setup.sh installs it)";
    const WindowCase windows[] = {
        {"main window", lumivolDialogTemplate, mainWindowRuntimeTexts},
        {"preset editor", thresholdDialogTemplate, editorRuntimeTexts},
    };
    for (const WindowCase& w : windows) {
        platform::TemplateDialog dialog(w.dialogTemplate());
        const TextsById runtime = w.runtime();
        for (const platform::ControlTemplate& c : w.dialogTemplate().controls) {
            QWidget* control = controlOf(dialog, c);
            ASSERT_TRUE(control) << w.name << ": " << c.id;
            QStringList texts = runtime.count(c.id) ? runtime.at(c.id) : QStringList();
            if (!c.caption.isEmpty())
                texts.prepend(c.caption);
            for (const QString& text : texts) {
                const Fit fit = fitOf(control, text);
                EXPECT_LE(fit.needed, fit.room) << w.name << ", control " << c.id << ": \"" << text.toStdString()
                                                << "\" at " << GetParam() << " pt";
            }
        }
    }
}

// 9 pt is what Qt gives "Sans Serif" without a desktop's setting; desktops set 10 or 11.
INSTANTIATE_TEST_SUITE_P(DejaVuSans, TemplateLabels, ::testing::Values(9, 10, 11),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "pt"; });

}  // namespace
