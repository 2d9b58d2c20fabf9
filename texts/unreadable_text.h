// The words for the frames of a range that could not be read: shared by the batch's messages and
// the window's message at the end of a run.
#pragma once

#include <string>

#include "walk/frame_walk.h"

// "読めないフレームが 3 枚ありました (330, 331, 332)": the count, and the first few indices.
std::string UnreadableFramesText(const UnreadableFrames& unreadable);
