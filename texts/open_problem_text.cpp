// The Japanese text of each reason a movie does not open.
#include "texts/open_problem_text.h"

#include <QCoreApplication>

const char* OpenProblemText(OpenProblem problem) {
    switch (problem) {
        case OpenProblem::None:
            return "";
        case OpenProblem::Missing:
            return QT_TRANSLATE_NOOP("texts", "ファイルが見つかりません");
        case OpenProblem::Folder:
            return QT_TRANSLATE_NOOP("texts", "フォルダです");
        case OpenProblem::NotRegularFile:
            return QT_TRANSLATE_NOOP("texts", "通常のファイルではありません");
        case OpenProblem::NoPermission:
            return QT_TRANSLATE_NOOP("texts", "読み取りが許可されていません");
        case OpenProblem::NotAMovie:
            return QT_TRANSLATE_NOOP("texts", "動画ファイルとして読めません");
        case OpenProblem::NoVideo:
            return QT_TRANSLATE_NOOP("texts", "再生できる映像がありません");
        case OpenProblem::OtherFiles:
            return QT_TRANSLATE_NOOP(
                "texts", "ほかのファイルを読み込む形式 (プレイリストなど) は開けません");
        case OpenProblem::TooLarge:
            return QT_TRANSLATE_NOOP("texts", "映像のサイズが大きすぎます");
        case OpenProblem::DolbyVisionOnly:
            return QT_TRANSLATE_NOOP("texts",
                                     "Dolby Vision プロファイル 5 の映像は、ほかの形式と互換の"
                                     "基本レイヤーがないため正しい色に変換できません");
    }
    return "";
}

std::string TranslatedOpenProblemText(OpenProblem problem) {
    const char* text = OpenProblemText(problem);
    return *text == '\0' ? std::string() : QCoreApplication::translate("texts", text).toStdString();
}
