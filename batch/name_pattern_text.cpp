// Texts for name patterns that cannot be used.
#include "batch/name_pattern_text.h"

std::string NamePatternProblemText(const std::string& pattern, const NamePatternProblem& problem) {
    using Kind = NamePatternProblem::Kind;
    switch (problem.kind) {
        case Kind::Empty:
            return "画像の名前の型が空です";
        case Kind::LeavesFolder:
            return "画像の名前の型に / や .. は使えません "
                   "(出力フォルダーの外に書き出すことになります): " +
                   pattern;
        case Kind::UnknownField:
            return "画像の名前の型に使えない項目があります: " + problem.field +
                   " (使えるのは {name} {frame} {frame:06} {time} です)";
        case Kind::UnclosedField:
            return "画像の名前の型の { と } が対になっていません: " + pattern;
        case Kind::NoFrameOrTime:
            return "画像の名前の型には {frame} か {time} を入れてください "
                   "(どの画像も同じ名前になります): " +
                   pattern;
    }
    return pattern;
}
