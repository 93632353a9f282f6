#pragma once
// A colour picker for tests: records the colour each request starts from and answers
// from a queue of planned choices (cancelled when the queue is empty). Installs itself
// as the service in force for its lifetime. GUI thread only.

#include "platform/widgets/ColorPicker.h"
#include "testsupport/PlannedAnswers.h"

#include <vector>

namespace testsupport {

class RecordingColorPicker : public platform::ColorPickerService {
public:
    RecordingColorPicker() : m_previous(&platform::colorPicker()) { platform::setColorPickerService(this); }
    ~RecordingColorPicker() override { platform::setColorPickerService(m_previous); }
    RecordingColorPicker(const RecordingColorPicker&) = delete;
    RecordingColorPicker& operator=(const RecordingColorPicker&) = delete;

    void planChoice(const QColor& colour) { m_answers.plan({platform::ColorChoice::Outcome::Chosen, colour}); }
    void planCancel() { m_answers.plan({}); }
    // The colours the requests started from, in order.
    const std::vector<QColor>& requests() const { return m_requests; }

    platform::ColorChoice pickColor(QWidget*, const QColor& initial) override
    {
        m_requests.push_back(initial);
        return m_answers.next();
    }

private:
    PlannedAnswers<platform::ColorChoice> m_answers;
    std::vector<QColor> m_requests;
    platform::ColorPickerService* m_previous;
};

}  // namespace testsupport
