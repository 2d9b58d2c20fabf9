// Printing a batch's progress.
#include "batch/progress_report.h"

namespace {

// A terminal line is rewritten a few times a second; a plain line is written every few seconds.
constexpr std::chrono::milliseconds kTerminalInterval{250};
constexpr std::chrono::seconds kPlainInterval{5};

}  // namespace

ProgressReport::ProgressReport(std::FILE* out, std::FILE* err, Style style, int columns)
    : m_out(out), m_err(err), m_style(style), m_columns(columns < 20 ? 80 : columns) {
    m_lastPlain = std::chrono::steady_clock::now();
}

std::chrono::milliseconds ProgressReport::Interval() const {
    return m_style == Style::Terminal ? kTerminalInterval
                                      : std::chrono::milliseconds(kPlainInterval) / 5;
}

void ProgressReport::ClearLiveLines() {
    if (m_liveLines > 0) {
        // Back to the first live line, then erase to the end of the screen.
        std::fprintf(m_out, "\033[%dA\r\033[J", m_liveLines);
        m_liveLines = 0;
    }
    std::fflush(m_out);
}

void ProgressReport::PrintMessages(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        std::fprintf(m_err, "%s\n", message.c_str());
    }
    std::fflush(m_err);
}

void ProgressReport::Update(const std::vector<std::string>& messages,
                            const std::vector<Running>& running) {
    switch (m_style) {
        case Style::Quiet:
            PrintMessages(messages);
            return;
        case Style::Terminal:
            ClearLiveLines();
            PrintMessages(messages);
            for (const Running& movie : running) {
                // Never wider than the terminal: a wrapped line would throw the count of lines
                // to go back over off.
                std::fprintf(
                    m_out, "%s\n",
                    FitToColumns(ProgressLine(movie.name, movie.figures), m_columns - 1).c_str());
            }
            m_liveLines = static_cast<int>(running.size());
            std::fflush(m_out);
            return;
        case Style::Plain: {
            PrintMessages(messages);
            const auto now = std::chrono::steady_clock::now();
            if (now - m_lastPlain < kPlainInterval) {
                return;
            }
            m_lastPlain = now;
            for (const Running& movie : running) {
                std::fprintf(m_out, "%s\n", ProgressLine(movie.name, movie.figures).c_str());
            }
            std::fflush(m_out);
            return;
        }
    }
}

void ProgressReport::Finish(const std::vector<std::string>& messages,
                            const std::vector<std::string>& summaries) {
    if (m_style == Style::Terminal) {
        ClearLiveLines();
    }
    PrintMessages(messages);
    if (m_style == Style::Quiet) {
        return;
    }
    for (const std::string& summary : summaries) {
        std::fprintf(m_out, "%s\n", summary.c_str());
    }
    std::fflush(m_out);
}
