// Progress and summary texts of a batch export.
#include "batch/progress_text.h"

#include "texts/unreadable_text.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The code point of the UTF-8 character at `at` and its length in bytes; a stray byte counts
// as a character of one byte.
char32_t DecodeAt(const std::string& text, std::size_t at, std::size_t& length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) {
        length = 1;
        return byte;
    }
    if (length == 1) {
        return byte;
    }
    char32_t code = byte & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return code;
}

// The East Asian wide and full-width ranges that names and these texts use.
bool IsWide(char32_t code) {
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E) ||
           (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x1F300 && code <= 0x1FAFF) ||
           (code >= 0x20000 && code <= 0x3FFFD);
}

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

double FramesPerSecond(const ProgressFigures& figures) {
    return figures.seconds > 0.0 ? figures.walked / figures.seconds : 0.0;
}

std::optional<double> SecondsLeft(const ProgressFigures& figures) {
    if (figures.walked <= 0 || figures.seconds <= 0.0) {
        return std::nullopt;
    }
    const int left = std::max(0, figures.total - figures.walked);
    return left / FramesPerSecond(figures);
}

int PercentDone(const ProgressFigures& figures) {
    if (figures.total <= 0) {
        return 100;
    }
    const int walked = std::clamp(figures.walked, 0, figures.total);
    return static_cast<int>(100LL * walked / figures.total);
}

std::string FormatDuration(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0) {
        return "--:--";
    }
    const long long whole = std::llround(*seconds);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

std::string ProgressLine(const std::string& name, const ProgressFigures& figures) {
    return QCoreApplication::translate("batch", "%1  %n 枚  %2%  %3 fps  残り %4", nullptr,
                                       figures.images)
        .arg(QString::fromStdString(name), QString::number(PercentDone(figures)),
             QString::fromStdString(Format("%.1f", FramesPerSecond(figures))),
             QString::fromStdString(FormatDuration(SecondsLeft(figures))))
        .toStdString();
}

std::string SummaryLine(const MovieSummary& summary) {
    const QString movie = QString::fromStdString(summary.movie);
    const QString folder = QString::fromStdString(summary.folder);
    const int images = summary.images;
    QString line;
    switch (summary.status) {
        case MovieStatus::Done:
            line = QCoreApplication::translate("batch", "%1: 完了 %n 枚 → %2 (%3 秒, %4 fps)",
                                               nullptr, images)
                       .arg(movie, folder, QString::fromStdString(Format("%.1f", summary.seconds)),
                            QString::fromStdString(Format(
                                "%.1f",
                                summary.seconds > 0.0 ? summary.walked / summary.seconds : 0.0)));
            break;
        case MovieStatus::Failed:
            line = images > 0 ? QCoreApplication::translate("batch", "%1: 失敗 (%n 枚書き出し済み)",
                                                            nullptr, images)
                                    .arg(movie)
                              : QCoreApplication::translate("batch", "%1: 失敗").arg(movie);
            break;
        case MovieStatus::Skipped:
            line = QCoreApplication::translate("batch", "%1: スキップ").arg(movie);
            break;
        case MovieStatus::Interrupted:
            line = QCoreApplication::translate("batch", "%1: 中断 %n 枚 → %2", nullptr, images)
                       .arg(movie, folder);
            break;
        case MovieStatus::AlreadyDone:
            line = QCoreApplication::translate("batch", "%1: 書き出し済み %n 枚 → %2 (--resume)",
                                               nullptr, images)
                       .arg(movie, folder);
            break;
    }
    if (summary.unreadable.count > 0 && summary.status != MovieStatus::Skipped) {
        line += QStringLiteral(" — ") +
                QString::fromStdString(UnreadableFramesText(summary.unreadable));
    }
    return line.isEmpty() ? summary.movie : line.toStdString();
}

int DisplayColumns(const std::string& text) {
    int columns = 0;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        columns += IsWide(DecodeAt(text, at, length)) ? 2 : 1;
    }
    return columns;
}

std::string FitToColumns(const std::string& text, int columns) {
    if (DisplayColumns(text) <= columns) {
        return text;
    }
    const std::string ellipsis = "…";
    const int room = std::max(0, columns - 1);
    int used = 0;
    std::size_t at = 0;
    for (std::size_t length = 0; at < text.size(); at += length) {
        const int width = IsWide(DecodeAt(text, at, length)) ? 2 : 1;
        if (used + width > room) {
            break;
        }
        used += width;
    }
    return text.substr(0, at) + (columns > 0 ? ellipsis : "");
}
