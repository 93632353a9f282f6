#pragma once
// Milliseconds between laps, for the engine's stage times.

#include <chrono>

namespace lumivol {

class StageClock {
public:
    // Milliseconds since the clock was made or last lapped.
    double lap()
    {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - m_start).count();
        m_start = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace lumivol
