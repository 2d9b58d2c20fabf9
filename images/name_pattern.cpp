// Naming images by a pattern.
#include "images/name_pattern.h"

#include <cstdio>

#include "frame/clock_text.h"
#include "images/image_files.h"

NamePattern::NamePattern() : NamePattern(std::get<NamePattern>(Parse(kDefault))) {}

std::variant<NamePattern, NamePatternProblem> NamePattern::Parse(const std::string& text) {
    using Kind = NamePatternProblem::Kind;
    if (text.empty()) {
        return NamePatternProblem{Kind::Empty, ""};
    }
    if (text.find('/') != std::string::npos || text.find("..") != std::string::npos) {
        return NamePatternProblem{Kind::LeavesFolder, ""};
    }
    std::vector<Piece> pieces;
    bool frameOrTime = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find_first_of("{}", at);
        if (open != at) {
            const std::size_t end = open == std::string::npos ? text.size() : open;
            pieces.push_back({Piece::Kind::Text, text.substr(at, end - at), 0});
            at = end;
            continue;
        }
        const std::size_t close = text.find('}', open);
        if (text[open] == '}' || close == std::string::npos || text.find('{', open + 1) < close) {
            return NamePatternProblem{Kind::UnclosedField, ""};
        }
        const std::string field = text.substr(open, close - open + 1);
        Piece piece;
        if (field == "{name}") {
            piece.kind = Piece::Kind::Name;
        } else if (field == "{frame}") {
            piece.kind = Piece::Kind::Frame;
        } else if (field.size() == 10 && field.compare(0, 8, "{frame:0") == 0 && field[8] >= '1' &&
                   field[8] <= '9') {
            piece.kind = Piece::Kind::Frame;
            piece.width = field[8] - '0';
        } else if (field == "{time}") {
            piece.kind = Piece::Kind::Time;
        } else {
            return NamePatternProblem{Kind::UnknownField, field};
        }
        frameOrTime = frameOrTime || piece.kind != Piece::Kind::Name;
        pieces.push_back(std::move(piece));
        at = close + 1;
    }
    if (!frameOrTime) {
        return NamePatternProblem{Kind::NoFrameOrTime, ""};
    }
    return NamePattern(text, std::move(pieces));
}

bool NamePattern::UsesTime() const {
    for (const Piece& piece : m_pieces) {
        if (piece.kind == Piece::Kind::Time) {
            return true;
        }
    }
    return false;
}

bool NamePattern::UsesFrame() const {
    for (const Piece& piece : m_pieces) {
        if (piece.kind == Piece::Kind::Frame) {
            return true;
        }
    }
    return false;
}

std::string NamePattern::ImagePath(const std::string& folder, const std::string& movieName,
                                   int index, double seconds, const std::string& extension,
                                   bool timeWithIndex) const {
    if (extension.find('/') != std::string::npos) {
        return {};
    }
    const std::string time =
        TimeText(seconds) + (timeWithIndex ? "_f" + std::to_string(index) : std::string());
    // Everything but the movie's name, which alone is shortened when the name is too long.
    std::string fixed;
    int names = 0;
    for (const Piece& piece : m_pieces) {
        switch (piece.kind) {
            case Piece::Kind::Text:
                fixed += piece.text;
                break;
            case Piece::Kind::Name:
                ++names;
                break;
            case Piece::Kind::Frame: {
                char digits[24];
                std::snprintf(digits, sizeof digits, "%0*d", piece.width, index);
                fixed += digits;
                break;
            }
            case Piece::Kind::Time:
                fixed += time;
                break;
        }
    }
    const std::string suffix = fixed + "." + extension;
    // Each {name} gets an equal share of what the rest leaves of a file name.
    std::string fitted = movieName;
    if (names > 0) {
        const std::size_t rest =
            suffix.size() < kMaxFileNameBytes ? kMaxFileNameBytes - suffix.size() : 0;
        const std::size_t share = rest / static_cast<std::size_t>(names);
        fitted = FitNamePart(movieName, std::string(kMaxFileNameBytes - share, ' '));
    }
    std::string name;
    for (const Piece& piece : m_pieces) {
        switch (piece.kind) {
            case Piece::Kind::Text:
                name += piece.text;
                break;
            case Piece::Kind::Name:
                name += fitted;
                break;
            case Piece::Kind::Frame: {
                char digits[24];
                std::snprintf(digits, sizeof digits, "%0*d", piece.width, index);
                name += digits;
                break;
            }
            case Piece::Kind::Time:
                name += time;
                break;
        }
    }
    return folder + name + "." + extension;
}

std::string TimeText(double seconds) {
    return frame::ClockText(seconds, '-');
}
