// The line with the open movie's size, rate, length and frame count, in both languages.
#include <gtest/gtest.h>

#include <memory>

#include "app/app_globals.h"
#include "app/movie_info_text.h"
#include "app/stillpick_dlg.h"
#include "platform/ui_language.h"
#include "res/resource.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/dialog_waits.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace {

std::shared_ptr<const FrameTimes> TimesOf(const std::vector<double>& seconds) {
    auto times = std::make_shared<FrameTimes>();
    times->seconds = seconds;
    times->keyframes.assign(seconds.size(), false);
    return times;
}

ColourDescription Described(ColourLight light, ColourMatrix matrix, bool guessed) {
    ColourDescription colours;
    colours.light = light;
    colours.matrix = matrix;
    colours.matrixGuessed = guessed;
    return colours;
}

struct Both {
    const char* japanese;
    const char* english;
};

class MovieInfo : public ::testing::Test {
protected:
    void TearDown() override {
        dialog.reset();
        g_capture.Release();
        InstallTranslations(UiLanguage::Japanese);
    }

    // The dialog's line once the movie is open and its frame table scanned.
    std::string LineAfterScan(UiLanguage language, const std::filesystem::path& movie) {
        dialog.reset();
        g_capture.Release();
        InstallTranslations(language);
        dialog = std::make_unique<CStillpickDlg>();
        dialog->Create();
        dialog->show();
        dialog->m_moviePath = movie.string();
        EXPECT_TRUE(dialog->OpenMovie());
        // Shown at once from what the movie states, before its frames have been counted.
        EXPECT_NE(dialog->GetDlgItemText(IDC_MOVIE_INFO).find(" × "), std::string::npos);
        EXPECT_TRUE(testing_support::WaitForFrameCount(*dialog));
        EXPECT_TRUE(testing_support::HandleEventsPostedSoFar());
        return dialog->GetDlgItemText(IDC_MOVIE_INFO);
    }

    testing_support::TempFolder temp;
    std::unique_ptr<CStillpickDlg> dialog;
};

TEST_F(MovieInfo, WordedInEachLanguage) {
    const std::vector<double> variable =
        testing_support::PiecewiseRateTimes({{30, 30.0}, {15, 15.0}});
    const struct {
        MovieFacts facts;
        Both line;
    } cases[] = {
        {{1920, 1080, 29.97, 2500, nullptr, {}},
         {"1920 × 1080　29.97 fps\n0:01:23.42　2500 フレーム",
          "1920 × 1080, 29.97 fps\n0:01:23.42, 2500 frames"}},
        {{1280, 720, 24000.0 / 1001.0, 1, nullptr, {}},
         {"1280 × 720　23.976 fps\n0:00:00.04　1 フレーム",
          "1280 × 720, 23.976 fps\n0:00:00.04, 1 frame"}},
        // Evenly spaced frames keep the stated rate; the length is the frames' own.
        {{640, 360, 30.0, 30, TimesOf(testing_support::ConstantRateTimes(30, 30.0)), {}},
         {"640 × 360　30 fps\n0:00:01.00　30 フレーム",
          "640 × 360, 30 fps\n0:00:01.00, 30 frames"}},
        {{160, 120, 25.0, 45, TimesOf(variable), {}},
         {"160 × 120　可変 fps\n0:00:02.00　45 フレーム",
          "160 × 120, variable frame rate\n0:00:02.00, 45 frames"}},
        // HDR, and a matrix guessed, are told after the rate; stated SDR colours are not.
        {{3840, 2160, 25.0, 25, nullptr, Described(ColourLight::Pq, ColourMatrix::Bt2020, false)},
         {"3840 × 2160　25 fps　HDR (PQ)\n0:00:01.00　25 フレーム",
          "3840 × 2160, 25 fps, HDR (PQ)\n0:00:01.00, 25 frames"}},
        {{1920, 1080, 25.0, 25, nullptr, Described(ColourLight::Hlg, ColourMatrix::Bt2020, true)},
         {"1920 × 1080　25 fps　HDR (HLG)\n0:00:01.00　25 フレーム",
          "1920 × 1080, 25 fps, HDR (HLG)\n0:00:01.00, 25 frames"}},
        {{640, 480, 25.0, 25, nullptr, Described(ColourLight::Sdr, ColourMatrix::Bt601, true)},
         {"640 × 480　25 fps　BT.601 (推定)\n0:00:01.00　25 フレーム",
          "640 × 480, 25 fps, BT.601 (guessed)\n0:00:01.00, 25 frames"}},
        {{1280, 720, 25.0, 25, nullptr, Described(ColourLight::Sdr, ColourMatrix::Bt709, false)},
         {"1280 × 720　25 fps\n0:00:01.00　25 フレーム",
          "1280 × 720, 25 fps\n0:00:01.00, 25 frames"}},
        // No rate stated, no times known: the size alone.
        {{320, 240, 0.0, 0, nullptr, {}},
         {"320 × 240\n0:00:00.00　0 フレーム", "320 × 240\n0:00:00.00, 0 frames"}},
    };
    for (const auto& c : cases) {
        InstallTranslations(UiLanguage::Japanese);
        EXPECT_EQ(MovieInfoText(c.facts), c.line.japanese);
        InstallTranslations(UiLanguage::English);
        EXPECT_EQ(MovieInfoText(c.facts), c.line.english);
    }
}

TEST(MovieLength, HoursMinutesSecondsAndHundredths) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "0:00:00.00"},    {1.0, "0:00:01.00"},    {83.4167, "0:01:23.42"},
        {59.999, "0:01:00.00"}, {3725.5, "1:02:05.50"}, {-1.0, "0:00:00.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LengthText(c.seconds), c.text) << c.seconds;
    }
}

// The real dialog on a movie of a constant rate (the indexed movies' writer) and on one whose rate
// halves half-way (ffmpeg): the line follows the frame table once its scan has ended.
TEST_F(MovieInfo, TheDialogsLineFollowsTheFrameTable) {
    const std::filesystem::path constant = testing_support::WriteIndexedMovie(
        temp.Path(), "constant", {.frames = 30, .width = 320, .height = 240, .fps = 30.0});
    testing_support::CraftedMovieRecipe recipe;
    recipe.times = testing_support::PiecewiseRateTimes({{30, 30.0}, {15, 15.0}});
    const std::filesystem::path variable =
        testing_support::WriteCraftedMovie(temp.Path(), "variable", recipe);
    const struct {
        std::filesystem::path movie;
        UiLanguage language;
        const char* line;
    } cases[] = {
        {constant, UiLanguage::Japanese, "320 × 240　30 fps\n0:00:01.00　30 フレーム"},
        {constant, UiLanguage::English, "320 × 240, 30 fps\n0:00:01.00, 30 frames"},
        // An H.264 movie that states no colours: the matrix guessed from its size.
        {variable, UiLanguage::Japanese,
         "160 × 120　可変 fps　BT.601 (推定)\n0:00:02.00　45 フレーム"},
        {variable, UiLanguage::English,
         "160 × 120, variable frame rate, BT.601 (guessed)\n0:00:02.00, 45 frames"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineAfterScan(c.language, c.movie), c.line) << c.movie;
    }
}

}  // namespace
