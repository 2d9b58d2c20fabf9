// The batch's message queue.
#include "batch/message_log.h"

#include <utility>

void MessageLog::Add(std::string message) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(std::move(message));
}

std::vector<std::string> MessageLog::Take() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_messages, {});
}
