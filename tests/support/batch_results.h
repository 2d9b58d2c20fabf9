// What the tests of the command line look for in what a run printed and among the images it wrote.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// True when `text` (a run's output) holds `part`.
inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The frame indices first, first + step, … up to last: those an interval keeps.
inline std::vector<int> Grid(int first, int last, int step) {
    std::vector<int> indices;
    for (int i = first; i <= last; i += step) {
        indices.push_back(i);
    }
    return indices;
}

}  // namespace testing_support
