#pragma once
// The answers a recorder gives in place of the user: planned by the test in order, the
// default answer (a cancel) once none is left.

#include <deque>

namespace testsupport {

template <typename Answer>
class PlannedAnswers {
public:
    void plan(const Answer& answer) { m_planned.push_back(answer); }

    Answer next()
    {
        if (m_planned.empty())
            return Answer{};
        const Answer answer = m_planned.front();
        m_planned.pop_front();
        return answer;
    }

private:
    std::deque<Answer> m_planned;
};

}  // namespace testsupport
