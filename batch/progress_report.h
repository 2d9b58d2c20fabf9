// Prints a batch's progress: on a terminal one line per running movie, rewritten in place; into
// a file or pipe a plain line per running movie now and then; with --quiet nothing but errors.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/progress_text.h"

class ProgressReport {
public:
    enum class Style { Terminal, Plain, Quiet };

    // `columns`: the terminal's width (Terminal style only).
    ProgressReport(std::FILE* out, std::FILE* err, Style style, int columns);

    // How often Update is worth calling.
    std::chrono::milliseconds Interval() const;

    // One running movie's line.
    struct Running {
        std::string name;
        ProgressFigures figures;
    };
    // Prints the messages (to the error stream) and the running movies' progress.
    void Update(const std::vector<std::string>& messages, const std::vector<Running>& running);
    // Clears the lines kept up to date and prints the summary lines.
    void Finish(const std::vector<std::string>& messages,
                const std::vector<std::string>& summaries);

private:
    void ClearLiveLines();
    void PrintMessages(const std::vector<std::string>& messages);

    std::FILE* m_out;
    std::FILE* m_err;
    Style m_style;
    int m_columns;
    int m_liveLines = 0;
    std::chrono::steady_clock::time_point m_lastPlain{};
};
