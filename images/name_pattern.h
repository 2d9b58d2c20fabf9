// How a run names its images: a pattern of the movie's name, the frame's index and its time.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

// Why a pattern cannot name images.
struct NamePatternProblem {
    enum class Kind {
        Empty,          // no text
        LeavesFolder,   // a '/' or "..": a name that could lead out of the output folder
        UnknownField,   // a field other than {name}, {frame}, {frame:0N} (N 1 … 9) and {time}
        UnclosedField,  // a '{' without its '}', or a '}' without its '{'
        NoFrameOrTime,  // neither {frame} nor {time}: every image would have the same name
    };
    Kind kind = Kind::Empty;
    std::string field;  // the field as written, for UnknownField
};

// "{name}_{frame:06}" names frame 60 of "clip.mp4" "clip_000060", as every run always has; "{time}"
// is the frame's time from the first frame as HH-MM-SS.mmm ("00-01-02.500"). Where a frame's time
// does not tell it apart (see ImageNames), the time is followed by "_f" and the frame's index
// ("00-00-00.001_f2"), so that no two frames of a movie are ever given one name.
class NamePattern {
public:
    static constexpr const char* kDefault = "{name}_{frame:06}";

    // The default pattern.
    NamePattern();
    static std::variant<NamePattern, NamePatternProblem> Parse(const std::string& text);

    const std::string& Text() const { return m_text; }
    // Whether names carry the frame's time, which must then be known.
    bool UsesTime() const;
    // Whether names carry the frame's index.
    bool UsesFrame() const;
    // The path of the image of frame `index` shown at `seconds`: `folder` (ending in '/'), the
    // name made from `movieName` (shortened so that the name fits the file system), '.' and the
    // extension. Empty when the extension holds a '/', as MakeImagePath gives it. `timeWithIndex`:
    // each {time} is followed by "_f" and the index.
    std::string ImagePath(const std::string& folder, const std::string& movieName, int index,
                          double seconds, const std::string& extension,
                          bool timeWithIndex = false) const;

private:
    struct Piece {
        enum class Kind { Text, Name, Frame, Time } kind = Kind::Text;
        std::string text;  // for Text
        int width = 0;     // for Frame: digits with leading zeros, 0 for none
    };
    NamePattern(std::string text, std::vector<Piece> pieces)
        : m_text(std::move(text)), m_pieces(std::move(pieces)) {}

    std::string m_text;
    std::vector<Piece> m_pieces;
};

// `seconds` as "HH-MM-SS.mmm", to the nearest millisecond; hours go past 99 when they must.
std::string TimeText(double seconds);
