// The preview's caption text.
#include "app/preview_caption.h"

#include <QCoreApplication>

#include "timeline/time_code.h"

std::string PreviewCaption(const PreviewFrame& frame, std::optional<double> seconds) {
    if (frame.outcome == ReadOutcome::Undecodable) {
        // Said plainly, with no other frame on show in its place.
        return QCoreApplication::translate("app", "フレーム %1 を読み込めません")
            .arg(frame.index)
            .toStdString();
    }
    if (frame.outcome != ReadOutcome::Frame) {
        return "";
    }
    const QString caption =
        frame.precision == PreviewPrecision::Keyframe
            ? QCoreApplication::translate("app", "フレーム %1（近似）",
                                          "the keyframe near the position")
            : QCoreApplication::translate("app", "フレーム %1", "the frame at the position");
    std::string text = caption.arg(frame.index).toStdString();
    if (seconds) {
        text += "  " + timeline::TimeCodeText(*seconds);
    }
    return text;
}
