// The reasons a movie does not open, as the batch log and the window's message show them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "texts/open_problem_text.h"

namespace {

TEST(OpenProblemText, EveryReasonHasAShortText) {
    EXPECT_STREQ(OpenProblemText(OpenProblem::None), "");
    for (const auto& [problem, text] : std::vector<std::pair<OpenProblem, std::string>>{
             {OpenProblem::Missing, "ファイルが見つかりません"},
             {OpenProblem::Folder, "フォルダです"},
             {OpenProblem::NotRegularFile, "通常のファイルではありません"},
             {OpenProblem::NoPermission, "読み取りが許可されていません"},
             {OpenProblem::NotAMovie, "動画ファイルとして読めません"},
             {OpenProblem::NoVideo, "再生できる映像がありません"},
             {OpenProblem::OtherFiles,
              "ほかのファイルを読み込む形式 (プレイリストなど) は開けません"},
             {OpenProblem::TooLarge, "映像のサイズが大きすぎます"},
             {OpenProblem::DolbyVisionOnly,
              "Dolby Vision プロファイル 5 の映像は、ほかの形式と互換の基本レイヤーがないため"
              "正しい色に変換できません"},
         }) {
        EXPECT_EQ(OpenProblemText(problem), text);
    }
}

}  // namespace
