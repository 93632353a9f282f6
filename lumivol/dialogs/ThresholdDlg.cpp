#include "lumivol/dialogs/ThresholdDlg.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/view/WindowPlacement.h"
#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "platform/TextFormat.h"
#include "platform/TypedNumber.h"
#include "platform/widgets/ColorPicker.h"
#include "platform/widgets/ScreenInfo.h"
#include "platform/widgets/Trackbar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>
#include <optional>
#include <utility>

namespace lumivol {

namespace {

const QString kWindowPositions = QStringLiteral("Default WindowPositions");

platform::Profile& profile()
{
    return platform::applicationProfile();
}

// The range (0 to 3) whose control `id` is in `member`, or -1.
int RangeOf(int id, int RangeControls::*member)
{
    for (size_t k = 0; k < kRangeControls.size(); ++k)
        if (kRangeControls[k].*member == id)
            return int(k);
    return -1;
}

}  // namespace

CThresholdDlg::CThresholdDlg(CLumivolDlg& main, int slot, std::int16_t datasetMin, std::int16_t datasetMax, Mode mode)
    : platform::TemplateDialog(thresholdDialogTemplate(), &main), m_main(main), m_mode(mode),
      m_sliderMin(datasetMin), m_sliderMax(datasetMax), m_listener(std::make_unique<PreviewListener>(*this))
{
    setModal(false);
    m_store.CurrentSlot = slot;
    ConnectTypingDone();
    OnInitDialog();
}

CThresholdDlg::~CThresholdDlg()
{
    // The fields go after this object: their last focus change and keys must not reach it.
    for (const RangeControls& c : kRangeControls)
        for (int id : {c.low, c.high}) {
            control(id)->disconnect(this);
            control(id)->removeEventFilter(this);
        }
    m_zooms.CancelAll();
}

// Enter, or the focus leaving a CT field, ends the typing in it. Enter there applies
// that number once: it is not also the OK button's, whose Apply would come second.
void CThresholdDlg::ConnectTypingDone()
{
    for (const RangeControls& c : kRangeControls)
        for (int id : {c.low, c.high}) {
            QWidget* field = control(id);
            field->installEventFilter(this);
            connect(qobject_cast<QLineEdit*>(field), &QLineEdit::editingFinished, this, [this, id] {
                if (m_typedField == id)
                    ApplyTypedField();
            });
        }
}

bool CThresholdDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return platform::TemplateDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return platform::TemplateDialog::eventFilter(watched, event);
    for (const RangeControls& c : kRangeControls)
        for (int id : {c.low, c.high})
            if (watched == control(id)) {
                if (m_typedField == id)
                    ApplyTypedField();
                return true;
            }
    return platform::TemplateDialog::eventFilter(watched, event);
}

void CThresholdDlg::OnInitDialog()
{
    const QRect group = controlRect(kRangeControls[0].group);
    resizeClient(QSize(group.right() + 1 + controlRect(IDC_PREVIEW_PICTURE).width() + 25, height()));
    LoadAndShow();
    LayoutForMode();
    PlaceWindow();
}

// The slot as stored, within the dataset's range, as an editor opened on it shows it.
void CThresholdDlg::LoadAndShow()
{
    m_store.DatasetMin = m_sliderMin;
    m_store.DatasetMax = m_sliderMax;
    m_store.LoadPresets();
    ShowPreset();
}

// What was applied is stored: loaded again within the new range, the slot holds no
// number outside it that every Apply would refuse. The preview of the values before
// goes, as an editor opened now would show none.
void CThresholdDlg::SetDatasetRange(std::int16_t datasetMin, std::int16_t datasetMax)
{
    m_sliderMin = datasetMin;
    m_sliderMax = datasetMax;
    LoadAndShow();
    DropPreview();
}

void CThresholdDlg::LayoutForMode()
{
    if (m_mode == Mode::Normal) {
        showControl(IDC_REMOVE_OBJECT, false);
        auto* types = qobject_cast<QComboBox*>(m_main.control(IDC_VIEW_TYPE));
        setWindowTitle(dialogString(IDS_VR_PARAMETERS_FOR_TYPE) + types->itemText(m_store.CurrentSlot - 1));
        return;
    }
    for (int id : {IDC_APPLY, IDC_EDITOR_OK, IDC_EDITOR_CANCEL, IDC_RESET_DEFAULTS, IDC_PREVIEW,
                   IDC_FULL_RESOLUTION_PREVIEW, IDC_PREVIEW_PICTURE})
        showControl(id, false);
    for (size_t k = 0; k < kRangeControls.size(); ++k) {
        const RangeControls& c = kRangeControls[k];
        for (int id : {c.colour, c.transparency, c.transparencyLabel, c.percentLabel, c.brightnessText,
                       c.brightnessSlider, c.brightnessLabel, c.brightnessPercent})
            showControl(id, false);
        if (k < 3)
            for (int id : {c.group, c.use, c.low, c.high, c.lowSlider, c.highSlider, c.fromLabel, c.toLabel})
                showControl(id, false);
    }
    enableControl(kRangeControls[3].use, false);
    const QRect group = controlRect(kRangeControls[0].group);
    resizeClient(QSize(group.right() + 1 + group.left(), height()));
    RedrawMainSlice();
}

void CThresholdDlg::showEvent(QShowEvent* event)
{
    platform::TemplateDialog::showEvent(event);
    PlaceWindow();
}

// At the stored corner, or beside the main window the first time, never over its
// commands; on the screen.
void CThresholdDlg::PlaceWindow()
{
    constexpr int kNone = std::numeric_limits<int>::min();
    const int left = profile().getInt(kWindowPositions, "ThreshLeft", kNone);
    const int top = profile().getInt(kWindowPositions, "ThreshTop", kNone);
    std::optional<QPoint> stored;
    if (left != kNone && top != kNone)
        stored = QPoint(left, top);
    move(PlaceEditorWindow(stored, frameGeometry().size(), m_main.frameGeometry(), MainCommands(),
                           platform::workArea(&m_main)));
}

// The main window's column of command buttons, from "Open Dataset" down to "Exit", on
// the screen.
QRect CThresholdDlg::MainCommands() const
{
    const QRect column = m_main.controlRect(IDC_OPEN_DATASET).united(m_main.controlRect(IDC_EXIT));
    return QRect(m_main.mapToGlobal(column.topLeft()), column.size());
}

void CThresholdDlg::ShowPreset()
{
    m_showing = true;
    const PrismoSettings& slot = m_store.Slots[m_store.CurrentSlot];
    for (size_t k = 0; k < kRangeControls.size(); ++k) {
        const RangeControls& c = kRangeControls[k];
        const int r = int(k) + 1;
        setCheck(c.use, slot.use[r]);
        setControlText(c.transparency, TransparencyText(slot.transparency[r]));
        trackbar(c.brightnessSlider)->setTrackRange(0, 100);
        trackbar(c.brightnessSlider)->setPosition(slot.brightness[r]);
        setControlText(c.brightnessText, QString::number(slot.brightness[r]));
        trackbar(c.lowSlider)->setTrackRange(m_sliderMin, m_sliderMax - kTypedGap);
        trackbar(c.highSlider)->setTrackRange(m_sliderMin + kTypedGap, m_sliderMax);
        SetRangeControls(int(k), {slot.low[r], slot.high[r]});
    }
    setControlText(IDC_DATASET_MIN, QString::number(m_store.DatasetMin));
    setControlText(IDC_DATASET_MAX, QString::number(m_store.DatasetMax));
    m_showing = false;
}

void CThresholdDlg::SetRangeControls(int k, CtRange range)
{
    const RangeControls& c = kRangeControls[size_t(k)];
    if (m_typedField == c.low || m_typedField == c.high)
        m_typedField = 0;  // the typed text is replaced
    const bool showing = m_showing;
    m_showing = true;
    trackbar(c.lowSlider)->setPosition(range.low);
    trackbar(c.highSlider)->setPosition(range.high);
    setControlText(c.low, QString::number(range.low));
    setControlText(c.high, QString::number(range.high));
    m_showing = showing;
}

QString CThresholdDlg::TransparencyText(double percent)
{
    return platform::formatShownText(QLocale(), "%3.2f", percent);
}

PresetEditorValues CThresholdDlg::ControlValues() const
{
    PresetEditorValues values;
    const PrismoSettings& slot = m_store.Slots[m_store.CurrentSlot];
    for (size_t k = 0; k < kRangeControls.size(); ++k) {
        const RangeControls& c = kRangeControls[k];
        const int r = int(k) + 1;
        values.use[r] = isChecked(c.use);
        values.low[r] = slot.low[r];
        values.high[r] = slot.high[r];
        // Apply has refused a transparency that it cannot take.
        values.transparency[r] = platform::readTypedNumber(controlText(c.transparency)).value_or(slot.transparency[r]);
        values.brightness[r] = trackbar(c.brightnessSlider)->position();
    }
    return values;
}

// A transparency that is no number, or no percentage, is refused before anything is
// applied: the field shows the slot's transparency again, so that what it shows is
// what the next Apply stores.
bool CThresholdDlg::TransparenciesAreTaken()
{
    const PrismoSettings& slot = m_store.Slots[m_store.CurrentSlot];
    for (size_t k = 0; k < kRangeControls.size(); ++k) {
        const int field = kRangeControls[k].transparency;
        const platform::FieldReading<double> read =
            platform::readNumberField(controlText(field), kLeastTransparency, kMostTransparency);
        if (read.value)
            continue;
        platform::showFieldRefusal(read.refusal);
        setControlText(field, TransparencyText(slot.transparency[k + 1]));
        return false;
    }
    return true;
}

// The settings keep a transparency to two decimals: the slot and the field show it so.
void CThresholdDlg::ShowStoredTransparencies()
{
    PrismoSettings& slot = m_store.Slots[m_store.CurrentSlot];
    for (size_t k = 0; k < kRangeControls.size(); ++k) {
        const int field = kRangeControls[k].transparency;
        slot.transparency[k + 1] = PresetStore::StoredTransparency(slot.transparency[k + 1]);
        if (platform::readTypedNumber(controlText(field)) != slot.transparency[k + 1])
            setControlText(field, TransparencyText(slot.transparency[k + 1]));
    }
}

// Every CT number is checked against the dataset, and every transparency read, before
// the slot is written; a text that is not a number applies nothing. A number still
// being typed is done first.
void CThresholdDlg::OnApply()
{
    if (m_typedField != 0) {
        ApplyTypedField();
        return;
    }
    if (!TransparenciesAreTaken()) {
        m_applied = false;
        return;
    }
    PrismoSettings& slot = m_store.Slots[m_store.CurrentSlot];
    const bool rangeKnown = m_store.DatasetMin != -1 && m_store.DatasetMax != -1;
    for (int high = 0; high < 2; ++high)
        for (size_t k = 0; k < kRangeControls.size(); ++k) {
            const RangeControls& c = kRangeControls[k];
            const std::optional<int> value = ReadCtText(controlText(high ? c.high : c.low), INT16_MIN, INT16_MAX);
            if (!value) {
                platform::showFieldRefusal(platform::typedIntegerMessage());
                setControlText(high ? c.high : c.low,
                               QString::number(trackbar(high ? c.highSlider : c.lowSlider)->position()));
                m_applied = false;
                return;
            }
            if (rangeKnown && (*value < m_store.DatasetMin || *value > m_store.DatasetMax)) {
                platform::messageBoxes().show(dialogString(IDS_CT_OUTSIDE_DATASET), dialogString(IDS_ERROR),
                                              platform::kMbOk);
                m_applied = false;
                return;
            }
            (high ? slot.high : slot.low)[k + 1] = std::int16_t(*value);
        }
    const PresetEditorValues values = ControlValues();
    for (int r = 1; r <= PrismoSettings::kRanges; ++r) {
        slot.colour[r] = m_store.CurrentColours[r];
        slot.slope[r] = 0.1;
        slot.use[r] = values.use[r];
        slot.transparency[r] = values.transparency[r];
        slot.brightness[r] = values.brightness[r];
    }
    m_store.SavePreset(values);
    ShowStoredTransparencies();
    m_applied = true;
}

void CThresholdDlg::onCommand(int id)
{
    switch (id) {
    case IDC_APPLY:
        OnApply();
        return;
    case IDC_EDITOR_OK:
        OnOK();
        return;
    case IDC_EDITOR_CANCEL:
        OnCancel();
        return;
    case IDC_RESET_DEFAULTS:
        OnResetToDefaults();
        return;
    case IDC_PREVIEW:
        OnPreview();
        return;
    case IDC_FULL_RESOLUTION_PREVIEW:
        OnFullResolutionPreview();
        return;
    default:
        break;
    }
    if (RangeOf(id, &RangeControls::use) >= 0)
        OnUseRange();
    else if (const int k = RangeOf(id, &RangeControls::colour); k >= 0)
        OnRangeColor(k + 1);
}

// A key typed into a CT field applies nothing: the number is applied, and may move
// its partner, once the typing is done (Enter, the field losing the focus, Apply).
// Its first digits are no range the user meant. A transparency takes effect with the
// next Apply.
void CThresholdDlg::onEditChange(int id)
{
    if (m_showing)
        return;
    if (RangeOf(id, &RangeControls::low) >= 0 || RangeOf(id, &RangeControls::high) >= 0)
        m_typedField = id;
}

// The typed number within its slider's range, with its partner kept 100 away, shown
// and applied; a text that is no whole number is refused, and the field gets its
// applied value back.
void CThresholdDlg::ApplyTypedField()
{
    const int id = std::exchange(m_typedField, 0);
    const int lowOf = RangeOf(id, &RangeControls::low);
    const bool high = lowOf < 0;
    const int k = high ? RangeOf(id, &RangeControls::high) : lowOf;
    if (k < 0)
        return;
    const RangeControls& c = kRangeControls[size_t(k)];
    const platform::Trackbar* slider = trackbar(high ? c.highSlider : c.lowSlider);
    const CtRange current{trackbar(c.lowSlider)->position(), trackbar(c.highSlider)->position()};
    const std::optional<CtRange> typed =
        AfterTypingDone(current, high, controlText(id), slider->minimum(), slider->maximum());
    SetRangeControls(k, typed.value_or(current));
    if (!typed) {
        platform::showFieldRefusal(platform::typedIntegerMessage());
        m_applied = false;
        return;
    }
    OnApply();
    RedrawMainSlice();
}

void CThresholdDlg::onHScroll(int id, int code, int position)
{
    if (const int k = RangeOf(id, &RangeControls::lowSlider); k >= 0) {
        const int high = trackbar(kRangeControls[size_t(k)].highSlider)->position();
        SetRangeControls(k, AfterLowDragged({position, high}, position));
    } else if (const int h = RangeOf(id, &RangeControls::highSlider); h >= 0) {
        const int low = trackbar(kRangeControls[size_t(h)].lowSlider)->position();
        SetRangeControls(h, AfterHighDragged({low, position}, position));
    } else if (const int b = RangeOf(id, &RangeControls::brightnessSlider); b >= 0) {
        setControlText(kRangeControls[size_t(b)].brightnessText, QString::number(position));
    } else {
        return;
    }
    const int step = PreviewStepForSliderCode(code);
    if (step == 0)
        return;
    OnApply();
    if (m_mode == Mode::Identify)
        RedrawMainSlice();
    else
        SchedulePreview(step);
}

void CThresholdDlg::OnUseRange()
{
    OnApply();
    if (m_mode == Mode::Identify) {
        RedrawMainSlice();
        return;
    }
    m_previewStep = 2;
    OnPreview();
}

// The picker starts from the range's current colour; Cancel keeps it and writes nothing.
void CThresholdDlg::OnRangeColor(int k)
{
    const ColorRef current = m_store.CurrentColours[k];
    const platform::ColorChoice choice =
        platform::colorPicker().pickColor(this, QColor(RedOf(current), GreenOf(current), BlueOf(current)));
    if (choice.outcome != platform::ColorChoice::Outcome::Chosen || !choice.colour.isValid())
        return;
    const ColorRef chosen = RgbColor(choice.colour.red(), choice.colour.green(), choice.colour.blue());
    m_store.SetRangeColor(k, chosen);
    m_store.CurrentColours[k] = chosen;
}

void CThresholdDlg::OnResetToDefaults()
{
    if (platform::messageBoxes().show(dialogString(IDS_RESET_ALL_PRESETS), dialogString(IDS_WARNING),
                                      platform::kMbYesNo) != platform::kIdYes)
        return;
    const int current = m_store.CurrentSlot;
    auto reset = [this](int slot) {
        m_store.CurrentSlot = slot;
        m_store.SetDefaultPreset(slot);
        ShowPreset();
        OnApply();
        m_store.SavePreset(ControlValues());
    };
    for (int slot = 0; slot < kPresetSlotCount; ++slot)
        reset(slot);
    reset(current);
}

void CThresholdDlg::SaveThreshWindowPos()
{
    const QRect r = frameGeometry();
    profile().writeInt(kWindowPositions, "ThreshLeft", r.left());
    profile().writeInt(kWindowPositions, "ThreshTop", r.top());
    profile().writeInt(kWindowPositions, "ThreshRight", r.right() + 1);
    profile().writeInt(kWindowPositions, "ThreshBottom", r.bottom() + 1);
}

void CThresholdDlg::OnOK()
{
    OnApply();
    if (!m_applied)
        return;
    SaveThreshWindowPos();
    if (m_mode == Mode::Identify)
        m_main.sendCommand(IDC_IDENTIFY);
    else
        End();
}

// Every change was applied as it was made: nothing to undo. A number whose typing
// was not done is not applied.
void CThresholdDlg::OnCancel()
{
    m_typedField = 0;
    if (m_mode == Mode::Identify)
        m_main.sendCommand(IDC_IDENTIFY);
    else
        End();
}

void CThresholdDlg::onClose()
{
    OnCancel();
}

void CThresholdDlg::End()
{
    m_main.ClosePresetEditor();
}

void CThresholdDlg::RedrawMainSlice()
{
    if (m_mode == Mode::Identify)
        m_main.SliceToDisplay();
}

RangeMarks CThresholdDlg::CurrentMarks() const
{
    RangeMarks marks;
    const PrismoSettings& slot = m_store.Slots[m_store.CurrentSlot];
    for (size_t k = 0; k < marks.ranges.size(); ++k)
        marks.ranges[k] = {slot.use[k + 1], slot.low[k + 1], slot.high[k + 1]};
    return marks;
}

bool CThresholdDlg::RemoveObjectChecked() const
{
    return isChecked(IDC_REMOVE_OBJECT);
}

}  // namespace lumivol
