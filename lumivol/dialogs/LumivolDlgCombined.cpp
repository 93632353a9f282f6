// "Calc R&&M": each projection view shows the bone projection through a bone window
// where it passes the threshold, the mean projection through a soft-tissue window
// elsewhere. The group stays hidden; its commands work.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/combined/CombineWorkerSetup.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/projection/WorkerThreads.h"
#include "lumivol/settings/CombinedWindowSettings.h"
#include "platform/TypedNumber.h"
#include "platform/widgets/WaitCursor.h"

#include <cstdint>

namespace lumivol {

namespace {

const int kCombinedTimers[kProjectionCount] = {201, 203, 204};
const CombinedView kCombinedViews[kProjectionCount] = {CombinedView::CC, CombinedView::AP, CombinedView::LL};

// The "Thresh:" box as the 16-bit number the workers compare with. A text it cannot
// take is refused with its message, and the box shows the stored threshold again,
// which stays in force.
int TypedBoneThreshold(CLumivolDlg& dialog)
{
    const platform::FieldReading<long long> typed =
        platform::readIntegerField(dialog.controlText(IDC_BONE_THRESHOLD), INT16_MIN, INT16_MAX);
    if (typed.value)
        return int(*typed.value);
    platform::showFieldRefusal(typed.refusal);
    const int stored = ReadBoneThreshold(dialog.isChecked(IDC_BONE_AS_MIP));
    dialog.setControlText(IDC_BONE_THRESHOLD, QString::number(stored));
    return stored;
}

}  // namespace

bool CLumivolDlg::RmActive() const
{
    return isChecked(IDC_CALC_RM);
}

// Runs one kind of projection to its end and keeps a copy of each view's result.
void CLumivolDlg::ProjectAndCopy(bool maximum)
{
    ChooseProjectionKind(maximum);
    JoinProjectionWorkers();
    for (int timer : {101, 103, 104})
        killWindowTimer(timer);
    const CopyKind kind = maximum ? CopyKind::Maximum : CopyKind::Radiograph;
    for (int p = 0; p < kProjectionCount; ++p) {
        const std::vector<int16_t>& projection = m_pictures.Projections[size_t(p)];
        m_rmCopies.Store(kind, kCombinedViews[p], projection.data(), projection.size());
    }
}

void CLumivolDlg::OnCalcRm()
{
    platform::WaitCursor wait;
    setCheck(IDC_CALC_RM, !isChecked(IDC_CALC_RM));
    if (RmActive() && m_app.Slices && m_view.geometry.VolumeSlices > 0) {
        // Projections still running would end in the copies of the wrong kind.
        JoinProjectionWorkers();
        ProjectAndCopy(false);
        ProjectAndCopy(true);
        SaveRmThresholds();
    }
    for (int id = IDC_BONE_WL; id <= IDC_BONE_THRESHOLD; ++id)
        enableControl(id, RmActive());
}

void CLumivolDlg::ChooseBoneSource(bool asRad)
{
    const int pressed = asRad ? IDC_BONE_AS_RAD : IDC_BONE_AS_MIP;
    if (!isChecked(pressed)) {
        setCheck(IDC_BONE_AS_MIP, !asRad);
        setCheck(IDC_BONE_AS_RAD, asRad);
        setControlText(IDC_BONE_THRESHOLD, QString::number(ReadBoneThreshold(!asRad)));
        if (RmActive())
            SaveRmThresholds();
    }
    RequestPaint();
}

// "Bone W/L" and "Soft W/L" tell the window/level tool which window it changes.
void CLumivolDlg::ChooseRmWindow(bool bone)
{
    const int pressed = bone ? IDC_BONE_WL : IDC_SOFT_WL;
    if (!isChecked(pressed)) {
        setCheck(IDC_BONE_WL, bone);
        setCheck(IDC_SOFT_WL, !bone);
        if (bone && RmActive())
            SaveRmThresholds();
    }
    RequestPaint();
}

void CLumivolDlg::SaveRmThresholds()
{
    const int threshold = TypedBoneThreshold(*this);
    WriteBoneThreshold(isChecked(IDC_BONE_AS_MIP), threshold);
    RecalculateProjections();
    JoinProjectionWorkers();
    for (int timer : kCombinedTimers)
        killWindowTimer(timer);
    m_pictures.ScaledValid.fill(false);
    RequestPaint();
}

void CLumivolDlg::RecalculateProjections()
{
    if (!m_rmCopies.Complete() || m_view.BytesPerPixel < 1)
        return;
    CombineChoice choice;
    choice.boneAsRad = isChecked(IDC_BONE_AS_RAD);
    choice.boneThreshold = TypedBoneThreshold(*this);
    choice.greyTable = m_pictures.GreyTable.data();
    choice.bytesPerPixel = m_view.BytesPerPixel;
    // The combined pictures replace the projections' and take their own windows.
    m_rewindowOnDelivery.fill(false);
    for (int p = 0; p < kProjectionCount; ++p) {
        killWindowTimer(kCombinedTimers[p]);
        m_workers->EndProjection(p);
        std::vector<uint8_t>& picture = m_pictures.ProjectionPictures[size_t(p)];
        picture.assign(m_rmCopies.PixelCount() * size_t(m_view.BytesPerPixel), 0);
        choice.output = picture.data();
        auto worker = std::make_unique<CWorkerThreads>();
        if (!SetUpCombineWorker(*worker, kCombinedViews[p], m_rmCopies, choice) ||
            !m_workers->StartProjection(p, std::move(worker)))
            continue;
        setWindowTimer(kCombinedTimers[p], 50);
    }
}

// The window/level tool with "Calc R&&M" on changes the view's bone or soft window in
// the settings; false when it is off or the view is no projection view.
bool CLumivolDlg::RmWindowOfView(CombinedView& view, CombinedWindowKind& kind) const
{
    if (!RmActive())
        return false;
    switch (m_view.choice.ViewType) {
    case kViewCC:
        view = CombinedView::CC;
        break;
    case kViewAP:
        view = CombinedView::AP;
        break;
    case kViewLL:
        view = CombinedView::LL;
        break;
    default:
        return false;
    }
    kind = !isChecked(IDC_BONE_WL)       ? CombinedWindowKind::Soft
           : isChecked(IDC_BONE_AS_RAD) ? CombinedWindowKind::BoneAsRad
                                         : CombinedWindowKind::BoneAsMip;
    return true;
}

}  // namespace lumivol
