// Message texts that more than one of the dialog's handlers show.
#pragma once

#include <string>

#include "images/image_files.h"

inline constexpr const char* kNoMovieOpen = "動画ファイルが開かれていません";

// "画像を書き出せませんでした" with the image's path and the reason, one to a line.
inline std::string ImageNotWrittenText(const WriteFailure& failure) {
    return "画像を書き出せませんでした\n" + failure.path + "\n" + failure.reason;
}
