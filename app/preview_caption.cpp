// The preview's caption text.
#include "app/preview_caption.h"

std::string PreviewCaption(const PreviewFrame& frame) {
    if (frame.outcome != ReadOutcome::Frame) {
        return "";
    }
    std::string caption = "フレーム " + std::to_string(frame.index);
    if (frame.precision == PreviewPrecision::Keyframe) {
        caption += "（近似）";
    }
    return caption;
}
