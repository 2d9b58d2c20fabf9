// Write problems in words.
#include "batch/write_problem_text.h"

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
    switch (failure.problem) {
        case WriteProblem::NoSpace:
            return "ディスクに空きがありません";
        case WriteProblem::NoPermission:
            return "書き込みが許可されていません";
        case WriteProblem::ReadOnly:
            return "読み取り専用の場所です";
        case WriteProblem::NoFolder:
            return "フォルダがありません";
        case WriteProblem::NotAFolder:
            return "フォルダではありません";
        case WriteProblem::FolderInTheWay:
            return "同じ名前のフォルダがあります";
        case WriteProblem::NameTooLong:
            return "名前が長すぎます";
        case WriteProblem::InputOutput:
            return "入出力エラーです";
        case WriteProblem::Other:
            break;
        case WriteProblem::NoName:
            return "画像の名前が作れません（拡張子: " + extension + "）";
        case WriteProblem::NoFrame:
            return "書き出すフレームがありません";
        case WriteProblem::NoEncoder:
            return "この形式の画像は書き出せません（" + ExtensionOf(failure.path) + "）";
    }
    // Any other error number: the system's own words for it.
    char text[128];
    return std::string("書き込めません (") + ::strerror_r(failure.errorNumber, text, sizeof text) +
           ")";
}
