// Message texts that more than one of the dialog's handlers show.
#pragma once

#include <QCoreApplication>
#include <string>

#include "platform/write_failure.h"
#include "texts/write_problem_text.h"

inline constexpr const char* kNoMovieOpen =
    QT_TRANSLATE_NOOP("app", "動画ファイルが開かれていません");

// kNoMovieOpen in the user's language.
inline std::string NoMovieOpenText() {
    return QCoreApplication::translate("app", kNoMovieOpen).toStdString();
}

// "画像を書き出せませんでした" with the image's path and the reason, one to a line; `extension`
// is the kind of image that was written.
inline std::string ImageNotWrittenText(const platform::WriteFailure& failure,
                                       const std::string& extension) {
    return QCoreApplication::translate("app", "画像を書き出せませんでした\n%1\n%2")
        .arg(QString::fromStdString(failure.path),
             QString::fromStdString(WriteProblemText(failure, extension)))
        .toStdString();
}
