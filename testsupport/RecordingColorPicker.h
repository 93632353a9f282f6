#pragma once
// A colour picker for tests: records the colour each request starts from and answers
// from a queue of planned choices (cancelled when the queue is empty). Installs itself
// as the service in force for its lifetime. GUI thread only.

#include "platform/widgets/ColorPicker.h"

#include <deque>
#include <vector>

namespace testsupport {

class RecordingColorPicker : public platform::ColorPickerService {
public:
    RecordingColorPicker() : m_previous(&platform::colorPicker()) { platform::setColorPickerService(this); }
    ~RecordingColorPicker() override { platform::setColorPickerService(m_previous); }
    RecordingColorPicker(const RecordingColorPicker&) = delete;
    RecordingColorPicker& operator=(const RecordingColorPicker&) = delete;

    void planChoice(const QColor& colour) { m_planned.push_back({platform::ColorChoice::Outcome::Chosen, colour}); }
    void planCancel() { m_planned.push_back({}); }
    // The colours the requests started from, in order.
    const std::vector<QColor>& requests() const { return m_requests; }

    platform::ColorChoice pickColor(QWidget*, const QColor& initial) override
    {
        m_requests.push_back(initial);
        if (m_planned.empty())
            return {};
        const platform::ColorChoice choice = m_planned.front();
        m_planned.pop_front();
        return choice;
    }

private:
    std::deque<platform::ColorChoice> m_planned;
    std::vector<QColor> m_requests;
    platform::ColorPickerService* m_previous;
};

}  // namespace testsupport
