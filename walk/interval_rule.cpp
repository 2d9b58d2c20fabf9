// The interval rule.
#include "walk/interval_rule.h"

#include <algorithm>
#include <climits>
#include <cmath>

IntervalRule::IntervalRule(int first, int last, int step,
                           std::shared_ptr<const ClockInterval> clock,
                           std::shared_ptr<const std::vector<int>> listed)
    : m_first(first), m_last(last), m_step(step), m_clock(std::move(clock)) {
    if (listed != nullptr) {
        m_listed = true;
        m_clock = nullptr;
        m_onClock = *listed;
    } else if (m_clock != nullptr) {
        m_onClock = FramesOnClock(*m_clock, first, last);
    }
}

bool IntervalRule::OnInterval(int index, int after) const {
    if (m_clock != nullptr || m_listed) {
        return std::binary_search(m_onClock.begin(), m_onClock.end(), index);
    }
    return static_cast<long long>(index) - after >= m_step;
}

int IntervalRule::FastNext(int index) const {
    if (m_clock != nullptr || m_listed) {
        const auto next = std::upper_bound(m_onClock.begin(), m_onClock.end(), index);
        return next == m_onClock.end() ? INT_MAX : *next;
    }
    // Without overflow: a huge interval walks past every frame instead of wrapping.
    const long long next = static_cast<long long>(index) + m_step;
    return next > INT_MAX ? INT_MAX : static_cast<int>(next);
}

std::optional<double> IntervalRule::ClockShare(int index) const {
    if (m_clock == nullptr) {
        return std::nullopt;
    }
    const double span = Seconds(m_last) - Seconds(m_first);
    return span > 0.0 ? std::clamp((Seconds(index) - Seconds(m_first)) / span, 0.0, 1.0) : 1.0;
}

long long IntervalRule::Stretch(int index) const {
    if (m_clock != nullptr) {
        return static_cast<long long>(
            std::floor((Seconds(index) - Seconds(m_first)) / m_clock->seconds + 1e-6));
    }
    return (static_cast<long long>(index) - m_first) / m_step;
}

bool IntervalRule::IntervalAfter(int from, int index) const {
    if (m_clock != nullptr) {
        return Seconds(index) - Seconds(from) >= m_clock->seconds - 1e-6;
    }
    return static_cast<long long>(index) - from >= m_step;
}

double IntervalRule::Seconds(int index) const {
    const std::vector<double>& seconds = m_clock->times->seconds;
    return seconds[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(seconds.size()) - 1))];
}
