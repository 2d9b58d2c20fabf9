// Messages of a batch's movies, collected from their threads for the one thread that prints.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class MessageLog {
public:
    // Adds a message; never waits for the printing.
    void Add(std::string message);
    // The messages added since the last call, oldest first.
    std::vector<std::string> Take();

private:
    std::mutex m_mutex;
    std::vector<std::string> m_messages;
};
