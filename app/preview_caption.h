// The preview's caption: which frame the view shows, and whether it is only near the position.
#pragma once

#include <optional>
#include <string>

#include "preview/preview_frame.h"

// "フレーム 120" for the frame at the position, "フレーム 120（近似）" for the keyframe shown
// while the line moves, each followed by the frame's time code ("00:00:04.000") where its time
// is known; "フレーム 120 を読み込めません" for a frame the movie counts but that does not
// decode; empty when there is no frame (past the end, a stop).
std::string PreviewCaption(const PreviewFrame& frame, std::optional<double> seconds = {});
