// The bar's progress text during a run.
#pragma once

#include <QtGlobal>
#include <string>

#include "walk/frame_walk.h"

// What a continuous export counts, and what the clip test counts; in the user's language, in
// the singular or plural that the count takes.
inline constexpr const char* kImagesUnit = QT_TRANSLATE_N_NOOP("app", "枚");
inline constexpr const char* kClipFramesUnit = QT_TRANSLATE_N_NOOP("app", "フレーム");

// "<count> <unit> (<percent>%)" with percent = (index - first) / (last - first) x 100, rounded
// to a whole number (100% on the end mark's frame). When the start mark stands on the end mark
// there is no share to show, and the text is the count alone: "<count> <unit>".
std::string RunProgressText(const char* unit, const WalkProgress& progress);
