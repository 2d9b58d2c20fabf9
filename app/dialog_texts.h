// Message texts that more than one of the dialog's handlers show.
#pragma once

#include <string>

#include "batch/write_problem_text.h"
#include "platform/write_failure.h"

inline constexpr const char* kNoMovieOpen = "動画ファイルが開かれていません";

// "画像を書き出せませんでした" with the image's path and the reason, one to a line; `extension`
// is the kind of image that was written.
inline std::string ImageNotWrittenText(const platform::WriteFailure& failure,
                                       const std::string& extension) {
    return "画像を書き出せませんでした\n" + failure.path + "\n" +
           WriteProblemText(failure, extension);
}
