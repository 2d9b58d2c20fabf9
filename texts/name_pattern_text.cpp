// Texts for name patterns that cannot be used.
#include "texts/name_pattern_text.h"

#include <QCoreApplication>

namespace {

QString Words(const char* text) {
    return QCoreApplication::translate("texts", text);
}

}  // namespace

std::string NamePatternProblemText(const std::string& pattern, const NamePatternProblem& problem) {
    using Kind = NamePatternProblem::Kind;
    switch (problem.kind) {
        case Kind::Empty:
            return Words(QT_TRANSLATE_NOOP("texts", "画像の名前の型が空です")).toStdString();
        case Kind::LeavesFolder:
            return Words(QT_TRANSLATE_NOOP("texts",
                                           "画像の名前の型に / や .. は使えません "
                                           "(出力フォルダーの外に書き出すことになります): %1"))
                .arg(QString::fromStdString(pattern))
                .toStdString();
        case Kind::UnknownField:
            return Words(QT_TRANSLATE_NOOP("texts",
                                           "画像の名前の型に使えない項目があります: %1 "
                                           "(使えるのは {name} {frame} {frame:06} {time} です)"))
                .arg(QString::fromStdString(problem.field))
                .toStdString();
        case Kind::UnclosedField:
            return Words(QT_TRANSLATE_NOOP("texts",
                                           "画像の名前の型の { と } が対になっていません: %1"))
                .arg(QString::fromStdString(pattern))
                .toStdString();
        case Kind::NoFrameOrTime:
            return Words(QT_TRANSLATE_NOOP("texts",
                                           "画像の名前の型には {frame} か {time} を入れてください "
                                           "(どの画像も同じ名前になります): %1"))
                .arg(QString::fromStdString(pattern))
                .toStdString();
    }
    return pattern;
}
