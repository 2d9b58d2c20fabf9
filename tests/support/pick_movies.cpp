// Test movies for the picks by what frames show.
#include "tests/support/pick_movies.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "tests/support/crafted_movies.h"
#include "tests/support/test_movie.h"

namespace testing_support {

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

}  // namespace

PickMovie SharpestMovie(const std::filesystem::path& folder) {
    CraftedMovieRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.times = ConstantRateTimes(96, 30.0);
    recipe.keyframeInterval = 12;
    recipe.picture = [](int index) {
        cv::Mat frame(kHeight, kWidth, CV_8UC3);
        cv::RNG random(static_cast<uint64_t>(index) + 1);
        random.fill(frame, cv::RNG::UNIFORM, 0, 256);
        MarkIndex(frame, index);
        return frame;
    };
    // Sharp: frame 12k + (5k mod 12) of stretch k.
    recipe.filter = "boxblur=4:enable=not(eq(mod(n\\,12)\\,mod(trunc(n/12)*5\\,12)))";
    PickMovie movie{WriteCraftedMovie(folder, "sharp", recipe), {}};
    for (int k = 0; k < 8; ++k) {
        movie.expected.push_back(12 * k + (5 * k) % 12);
    }
    return movie;
}

PickMovie ShotsMovie(const std::filesystem::path& folder) {
    const struct {
        const char* source;
        int frames;
    } shots[] = {{"testsrc2", 23},
                 {"mandelbrot", 37},
                 {"life=ratio=0.3:mold=10", 15},
                 {"smptebars", 41},
                 {"rgbtestsrc", 29}};
    std::vector<cv::Mat> pictures;
    PickMovie movie;
    for (const auto& shot : shots) {
        movie.expected.push_back(static_cast<int>(pictures.size()));
        // Noise that changes from frame to frame, as a camera's does.
        const std::vector<cv::Mat> frames =
            FfmpegSourceFrames(shot.source, shot.frames, kWidth, kHeight, "noise=alls=20:allf=t");
        pictures.insert(pictures.end(), frames.begin(), frames.end());
    }
    CraftedMovieRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.times = ConstantRateTimes(static_cast<int>(pictures.size()), 30.0);
    recipe.picture = [&pictures](int index) {
        cv::Mat frame = pictures[static_cast<std::size_t>(index)].clone();
        MarkIndex(frame, index);
        return frame;
    };
    movie.path = WriteCraftedMovie(folder, "shots", recipe);
    return movie;
}

PickMovie StillsMovie(const std::filesystem::path& folder) {
    const int stretches[] = {10, 7, 12, 5, 9};
    std::vector<int> firstOf;
    PickMovie movie;
    int first = 0;
    for (const int length : stretches) {
        movie.expected.push_back(first);
        firstOf.insert(firstOf.end(), static_cast<std::size_t>(length), first);
        first += length;
    }
    CraftedMovieRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.times = ConstantRateTimes(first, 30.0);
    recipe.picture = [firstOf](int index) {
        const int shown = firstOf[static_cast<std::size_t>(index)];
        // Blocks of grey of the stretch's own, enlarged without smoothing.
        cv::Mat blocks(6, 8, CV_8UC3);
        cv::RNG random(static_cast<uint64_t>(shown) * 7919 + 3);
        random.fill(blocks, cv::RNG::UNIFORM, 0, 256);
        cv::Mat frame;
        cv::resize(blocks, frame, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_NEAREST);
        MarkIndex(frame, shown);
        return frame;
    };
    movie.path = WriteCraftedMovie(folder, "stills", recipe);
    return movie;
}

}  // namespace testing_support
