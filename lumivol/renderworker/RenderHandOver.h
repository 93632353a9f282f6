#pragma once
// The engine's listener for windows: progress and finished pictures cross to the GUI
// thread through the window layer's send queue. The rendering thread waits while the
// window copies the picture, and since the GUI thread serves the queue inside its own
// waits, a window that waits for the worker never deadlocks with it. Called on the GUI
// thread (re-renders after a view change), the handlers run at once.

#include "lumivol/render/PrismoListener.h"

#include <QPointer>

#include <functional>

class QObject;

namespace lumivol {

class CRenderHandOver : public PrismoListener {
public:
    // The handlers run on the GUI thread for `target`; a target that is gone gets nothing.
    explicit CRenderHandOver(QObject* target);

    std::function<void(int percent, const QString& text)> OnProgress;
    // The picture is read here, before the rendering thread goes on.
    std::function<void(CPrismoClass& engine, bool toPreview)> OnPicture;
    std::function<void(double sampleStep)> OnPictureScale;

    void progressChanged(int percent, const QString& text) override;
    void pictureReady(CPrismoClass& engine, bool toPreview) override;
    void pictureScaleChanged(double sampleStep) override;

private:
    void SendToTarget(const std::function<void()>& call);

    QPointer<QObject> m_target;
};

}  // namespace lumivol
