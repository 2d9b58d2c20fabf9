// The Japanese text of each reason a movie does not open.
#include "batch/open_problem_text.h"

const char* OpenProblemText(OpenProblem problem) {
    switch (problem) {
        case OpenProblem::None:
            return "";
        case OpenProblem::Missing:
            return "ファイルが見つかりません";
        case OpenProblem::Folder:
            return "フォルダです";
        case OpenProblem::NotRegularFile:
            return "通常のファイルではありません";
        case OpenProblem::NoPermission:
            return "読み取りが許可されていません";
        case OpenProblem::NotAMovie:
            return "動画ファイルとして読めません";
        case OpenProblem::NoVideo:
            return "再生できる映像がありません";
        case OpenProblem::OtherFiles:
            return "ほかのファイルを読み込む形式 (プレイリストなど) は開けません";
        case OpenProblem::TooLarge:
            return "映像のサイズが大きすぎます";
    }
    return "";
}
