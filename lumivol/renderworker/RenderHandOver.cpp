/*
 * Forwards the engine's callbacks to optional handlers through the send queue, on behalf of a
 * target object. A callback without a handler returns without queuing anything.
 */
#include "lumivol/renderworker/RenderHandOver.h"

#include "platform/widgets/SendQueue.h"

namespace lumivol {

CRenderHandOver::CRenderHandOver(QObject* target) : m_target(target) {}

void CRenderHandOver::SendToTarget(const std::function<void()>& call)
{
    // The QPointer turns null when the target is destroyed, and the call is then dropped.
    QObject* target = m_target.data();
    if (!target)
        return;
    platform::SendQueue::instance().send(target, call);
}

void CRenderHandOver::progressChanged(int percent, const QString& text)
{
    // The lambda captures the arguments by reference, so it must finish before send returns.
    if (OnProgress)
        SendToTarget([&] { OnProgress(percent, text); });
}

void CRenderHandOver::pictureReady(CPrismoClass& engine, bool toPreview)
{
    if (OnPicture)
        SendToTarget([&] { OnPicture(engine, toPreview); });
}

void CRenderHandOver::pictureScaleChanged(double sampleStep)
{
    if (OnPictureScale)
        SendToTarget([&] { OnPictureScale(sampleStep); });
}

}  // namespace lumivol
