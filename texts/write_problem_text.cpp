// Write problems in words.
#include "texts/write_problem_text.h"

#include <QCoreApplication>
#include <cstring>

using platform::WriteProblem;

namespace {

// The extension of the path with its dot: the text after the last dot of its file name, or ""
// when the file name has none.
std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    return path.substr(dot);
}

}  // namespace

std::string WriteProblemText(const platform::WriteFailure& failure, const std::string& extension) {
    const auto words = [](const char* japanese) {
        return QCoreApplication::translate("texts", japanese).toStdString();
    };
    switch (failure.problem) {
        case WriteProblem::NoSpace:
            return words(QT_TRANSLATE_NOOP("texts", "ディスクに空きがありません"));
        case WriteProblem::NoPermission:
            return words(QT_TRANSLATE_NOOP("texts", "書き込みが許可されていません"));
        case WriteProblem::ReadOnly:
            return words(QT_TRANSLATE_NOOP("texts", "読み取り専用の場所です"));
        case WriteProblem::NoFolder:
            return words(QT_TRANSLATE_NOOP("texts", "フォルダがありません"));
        case WriteProblem::NotAFolder:
            return words(QT_TRANSLATE_NOOP("texts", "フォルダではありません"));
        case WriteProblem::FolderInTheWay:
            return words(QT_TRANSLATE_NOOP("texts", "同じ名前のフォルダがあります"));
        case WriteProblem::NameTooLong:
            return words(QT_TRANSLATE_NOOP("texts", "名前が長すぎます"));
        case WriteProblem::InputOutput:
            return words(QT_TRANSLATE_NOOP("texts", "入出力エラーです"));
        case WriteProblem::Other:
            break;
        case WriteProblem::NoName:
            return QCoreApplication::translate("texts", "画像の名前が作れません（拡張子: %1）")
                .arg(QString::fromStdString(extension))
                .toStdString();
        case WriteProblem::NoFrame:
            return words(QT_TRANSLATE_NOOP("texts", "書き出すフレームがありません"));
        case WriteProblem::NoEncoder:
            return QCoreApplication::translate("texts", "この形式の画像は書き出せません（%1）")
                .arg(QString::fromStdString(ExtensionOf(failure.path)))
                .toStdString();
    }
    // Any other error number: the system's own words for it.
    char text[128];
    return QCoreApplication::translate("texts", "書き込めません (%1)")
        .arg(QString::fromLocal8Bit(::strerror_r(failure.errorNumber, text, sizeof text)))
        .toStdString();
}

std::string FolderProblemText(const std::string& folder, const PreparedFolder& prepared) {
    return WriteProblemText(
        prepared.failure.value_or(platform::WriteFailure{folder, WriteProblem::NotAFolder, 0}), "");
}
