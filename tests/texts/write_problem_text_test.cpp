// The words for a write that failed, as the batch's messages and the window's boxes give them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "texts/write_problem_text.h"

namespace {

using platform::WriteFailure;
using platform::WriteProblem;

TEST(WriteProblemText, EachProblemInWords) {
    const struct {
        WriteFailure failure;
        std::string extension;
        std::string text;
    } cases[] = {
        {{"/o/a.jpg", WriteProblem::NoSpace, ENOSPC}, "jpg", "ディスクに空きがありません"},
        {{"/o/a.jpg", WriteProblem::NoPermission, EACCES}, "jpg", "書き込みが許可されていません"},
        {{"/o/a.jpg", WriteProblem::ReadOnly, EROFS}, "jpg", "読み取り専用の場所です"},
        {{"/o/a.jpg", WriteProblem::NoFolder, ENOENT}, "jpg", "フォルダがありません"},
        {{"/o/a.jpg", WriteProblem::NotAFolder, ENOTDIR}, "jpg", "フォルダではありません"},
        {{"/o/a.jpg", WriteProblem::FolderInTheWay, EISDIR}, "jpg", "同じ名前のフォルダがあります"},
        {{"/o/a.jpg", WriteProblem::NameTooLong, ENAMETOOLONG}, "jpg", "名前が長すぎます"},
        {{"/o/a.jpg", WriteProblem::InputOutput, EIO}, "jpg", "入出力エラーです"},
        {{"/o/a.jpg", WriteProblem::Other, EMFILE},
         "jpg",
         std::string("書き込めません (") + std::strerror(EMFILE) + ")"},
        {{"", WriteProblem::NoName, 0}, "/x.png", "画像の名前が作れません（拡張子: /x.png）"},
        {{"/o/a.jpg", WriteProblem::NoFrame, 0}, "jpg", "書き出すフレームがありません"},
        // The kind named is the path's own extension, with its dot.
        {{"/o/a.xyz", WriteProblem::NoEncoder, 0}, "xyz", "この形式の画像は書き出せません（.xyz）"},
        {{"/o/a.", WriteProblem::NoEncoder, 0}, "", "この形式の画像は書き出せません（.）"},
        {{"/o/a.tar.gz", WriteProblem::NoEncoder, 0},
         "tar.gz",
         "この形式の画像は書き出せません（.gz）"},
        {{"/o.d/a", WriteProblem::NoEncoder, 0}, "", "この形式の画像は書き出せません（）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteProblemText(c.failure, c.extension), c.text) << c.failure.path;
    }
}

}  // namespace
