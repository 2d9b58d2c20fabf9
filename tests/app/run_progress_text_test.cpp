// The bar's progress text during a run, made from the walk's progress.
#include <gtest/gtest.h>

#include <climits>

#include "app/run_progress_text.h"

namespace {

TEST(RunProgressText, CountAndShareOfTheRange) {
    const struct {
        const char* unit;
        WalkProgress progress;  // count, index, first, last
        std::string text;
    } cases[] = {
        {kImagesUnit, {1, 0, 0, 300, std::nullopt}, "1 枚 (0%)"},
        {kImagesUnit, {5, 240, 0, 300, std::nullopt}, "5 枚 (80%)"},
        {kImagesUnit, {6, 300, 0, 300, std::nullopt}, "6 枚 (100%)"},
        {kClipFramesUnit, {2, 60, 0, 300, std::nullopt}, "2 フレーム (20%)"},
        {kImagesUnit, {1, 1, 0, 3, std::nullopt}, "1 枚 (33%)"},
        {kImagesUnit, {2, 2, 0, 3, std::nullopt}, "2 枚 (67%)"},
        // The start mark moved past a frame already kept, or past the end mark.
        {kImagesUnit, {3, 60, 100, 300, std::nullopt}, "3 枚 (-20%)"},
        {kImagesUnit, {1, 50, 300, 100, std::nullopt}, "1 枚 (125%)"},
        // The start mark on the end mark: no share to show.
        {kImagesUnit, {4, 120, 300, 300, std::nullopt}, "4 枚"},
        {kClipFramesUnit, {4, 0, 0, 0, std::nullopt}, "4 フレーム"},
        {kImagesUnit, {7, INT_MAX - 1, INT_MIN, INT_MAX, std::nullopt}, "7 枚 (100%)"},
        // A run that keeps frames by the movie's clock: the share on that clock.
        {kImagesUnit, {8, 150, 0, 179, 7.0 / 7.9666}, "8 枚 (88%)"},
        {kImagesUnit, {1, 0, 0, 179, 0.0}, "1 枚 (0%)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunProgressText(c.unit, c.progress), c.text);
    }
}

}  // namespace
