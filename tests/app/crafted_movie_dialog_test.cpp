// The real dialog on movies whose frame rate varies and whose pictures are turned: the count it
// takes, the frames the preview shows, and runs, single-frame export and the clip test, with every
// image and every clip frame checked against the index it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "source/decoder_threads.h"
#include "tests/support/crafted_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

using Indices = std::vector<int>;

// 30, then 15, then 30 frames per second, B-frames, a keyframe every 40 frames.
CraftedMovieRecipe VariableRateRecipe() {
    CraftedMovieRecipe recipe;
    recipe.times = PiecewiseRateTimes({{60, 30.0}, {60, 15.0}, {60, 30.0}});
    recipe.bFrames = 3;
    recipe.keyframeInterval = 40;
    return recipe;
}

const TempFolder& SharedMovieFolder() {
    static const TempFolder folder;
    return folder;
}

const std::filesystem::path& VariableRateMovie() {
    static const std::filesystem::path movie =
        WriteCraftedMovie(SharedMovieFolder().Path(), "vfr", VariableRateRecipe());
    return movie;
}

// A portrait phone movie: stored on its side, turned upright by its rotation.
const std::filesystem::path& PortraitMovie() {
    static const std::filesystem::path movie = [] {
        CraftedMovieRecipe recipe;
        recipe.width = 120;
        recipe.height = 160;
        recipe.times = PiecewiseRateTimes({{30, 30.0}, {30, 20.0}});
        recipe.rotation = 90;
        recipe.keyframeInterval = 25;
        return WriteCraftedMovie(SharedMovieFolder().Path(), "portrait", recipe);
    }();
    return movie;
}

// The frames first, first + step, ... up to and including `last`.
Indices Grid(int first, int last, int step) {
    Indices indices;
    for (int i = first; i <= last; i += step) {
        indices.push_back(i);
    }
    return indices;
}

class CraftedMovieDialog : public RunTest {
protected:
    void SetUp() override {
        if (!HasFfmpegEncoder("libx264")) {
            GTEST_SKIP() << "ffmpeg has no encoder libx264";
        }
        RunTest::SetUp();
    }

    // Opens the movie and waits until the dialog has its counted frames, then takes the test's
    // output folder back from the one proposed for it.
    void Open(const std::filesystem::path& movie) {
        OpenMovie(movie);
        ASSERT_TRUE(g_capture.IsOpened());
        ASSERT_TRUE(WaitForFrameCount(*dialog));
        SetOutputFolder(out);
    }
    // A run over a fresh output folder.
    void Configure(int start, int end, double interval, bool fast) {
        std::filesystem::remove_all(out);
        RunTest::Configure(start, end, interval, fast ? 1 : 0);
    }
    // The frame the view shows once the preview has settled.
    int Shown() const {
        if (!WaitForPreview(*dialog)) {
            ADD_FAILURE() << "the preview did not settle";
        }
        return ReadFrameIndex(dialog->m_view.Image());
    }
};

TEST_F(CraftedMovieDialog, PreviewShowsTheFrameUnderThePositionOnAVariableRateMovie) {
    // Matroska states no frame count: the stated duration times the rate would give 240.
    CraftedMovieRecipe recipe = VariableRateRecipe();
    recipe.extension = ".mkv";
    ASSERT_NO_FATAL_FAILURE(Open(WriteCraftedMovie(temp.Path(), "vfr", recipe)));

    EXPECT_EQ(dialog->m_bar.m_maxFrame, 179);
    EXPECT_EQ(dialog->m_bar.m_endFrame, 179);
    EXPECT_EQ(Shown(), 0);
    for (int frame : {100, 150, 61, 119, 2, 179, 80}) {
        dialog->m_bar.m_curFrame = frame;
        dialog->m_bar.ShowCurrentFrame();
        EXPECT_EQ(Shown(), frame);
    }
    EXPECT_EQ(dialog->m_bar.StepPosition(1), 81);
    EXPECT_EQ(Shown(), 81);
    EXPECT_EQ(dialog->m_bar.StepPosition(-30), 51);
    EXPECT_EQ(Shown(), 51);
}

TEST_F(CraftedMovieDialog, PreviewShowsAPortraitPhoneMovieUpright) {
    ASSERT_NO_FATAL_FAILURE(Open(PortraitMovie()));
    EXPECT_EQ(dialog->m_view.Image().cols, 120);
    EXPECT_EQ(dialog->m_view.Image().rows, 160);
    EXPECT_EQ(Shown(), 0);
    dialog->m_bar.m_curFrame = 47;
    dialog->m_bar.ShowCurrentFrame();
    EXPECT_EQ(Shown(), 47);
}

TEST_F(CraftedMovieDialog, RunsWriteTheFramesTheirNamesSayInNormalAndFastMode) {
    ASSERT_NO_FATAL_FAILURE(Open(VariableRateMovie()));
    ASSERT_EQ(dialog->m_bar.m_maxFrame, 179);
    const struct {
        int start, end, step;
        bool fast;
    } cases[] = {
        {0, 179, 25, false}, {0, 179, 25, true},   {37, 170, 11, true},
        {55, 125, 1, true},  {100, 179, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " step " << c.step
                                        << (c.fast ? " fast" : " normal"));
        Configure(c.start, c.end, c.step, c.fast);
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        EXPECT_EQ(CheckedImageIndices(out, "vfr", "jpg"), Grid(c.start, c.end, c.step));
    }
}

// A damaged MJPEG AVI (bytes zeroed at a fifth of the file): both modes write each frame under
// its own name, and the end of the run says how many frames could not be read and which.
TEST_F(CraftedMovieDialog, ADamagedMovieWritesEachFrameUnderItsNameAndTellsTheUnreadable) {
    const std::filesystem::path movie = WriteZeroedIndexedMovie(temp.Path());
    ASSERT_NO_FATAL_FAILURE(Open(movie));
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        prompts.messages.clear();
        Configure(0, dialog->m_bar.m_maxFrame, 7, fast);
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        const Indices written = CheckedImageIndices(out, "damaged", "jpg");
        EXPECT_GT(written.size(), 20u);
        const std::vector<std::string> texts = prompts.MessageTexts();
        const bool told = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("読めないフレームが") != std::string::npos;
        });
        // Normal mode reads every frame of the range, and so meets the damaged ones.
        if (!fast) {
            EXPECT_TRUE(told);
        }
    }
}

// Seconds on a movie whose rate varies keep the frame on screen at each time of its clock: the
// estimate, "<<" and ">>", the progress and the images of both modes follow that clock.
TEST_F(CraftedMovieDialog, SecondsKeepTheFrameOnScreenAtEachTimeOfTheMoviesClock) {
    ASSERT_NO_FATAL_FAILURE(Open(VariableRateMovie()));
    const std::vector<double> times = VariableRateRecipe().times;
    ASSERT_EQ(dialog->m_bar.m_maxFrame, static_cast<int>(times.size()) - 1);
    dialog->OnToggleIntervalUnit();
    ASSERT_TRUE(dialog->m_intervalInSeconds);
    const struct {
        int start, end;
        double seconds;
        bool fast;
    } cases[] = {
        // Intervals whose times fall no nearer than a millisecond to a frame's own time: the
        // movie's timestamps are its encoder's, rounded.
        {0, 179, 0.93, false},   {0, 179, 0.93, true},   {13, 170, 0.737, true},
        {13, 170, 0.737, false}, {70, 100, 0.047, true}, {0, 179, 10.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " every " << c.seconds
                                        << " s" << (c.fast ? " fast" : " normal"));
        Configure(c.start, c.end, c.seconds, c.fast);
        dialog->OnIntervalKillFocus();
        const std::vector<int> expected = FramesOnScreenAt(times, c.start, c.end, c.seconds);
        EXPECT_EQ(dialog->m_bar.Estimate(), "出力枚数: " + std::to_string(expected.size()));
        dialog->OnStartExport();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
        EXPECT_EQ(CheckedImageIndices(out, "vfr", "jpg"), expected);
    }

    // The last progress of the run over the whole movie every 0.93 s: 9 images, the last at
    // 7.43 s of 7.97 s on the clock (frame 163 of 179 by count: 91%).
    Configure(0, 179, 0.93, false);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    const std::vector<std::string> texts = recorder.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "9 枚 (93%)"), texts.end());

    // ">>" and "<<" go by the clock: 0.91 s from frame 40 (1.33 s) is frame 63 (2.2 s, the frame
    // on screen at 2.24 s).
    Configure(0, 179, 0.91, false);
    const struct {
        bool forward;
        int expected;
    } steps[] = {{true, 63}, {true, 76}, {true, 89}, {false, 75}, {false, 61}, {false, 34}};
    dialog->m_bar.m_curFrame = 40;
    for (const auto& step : steps) {
        if (step.forward) {
            dialog->OnStepForward();
        } else {
            dialog->OnStepBack();
        }
        EXPECT_EQ(dialog->m_bar.m_curFrame, step.expected);
        EXPECT_EQ(Shown(), step.expected);
    }
}

TEST_F(CraftedMovieDialog, SingleFrameExportWritesTheFrameUnderThePosition) {
    ASSERT_NO_FATAL_FAILURE(Open(VariableRateMovie()));
    Configure(0, 179, 60, true);
    for (int frame : {130, 61, 179, 0, 99}) {
        dialog->m_bar.m_curFrame = frame;
        dialog->OnExportOneFrame();
    }
    ASSERT_TRUE(WaitForPreview(*dialog));
    EXPECT_EQ(CheckedImageIndices(out, "vfr", "jpg"), (Indices{0, 61, 99, 130, 179}));
}

TEST_F(CraftedMovieDialog, ClipTestAppendsTheGridFramesUpright) {
    ASSERT_NO_FATAL_FAILURE(Open(PortraitMovie()));
    ASSERT_EQ(dialog->m_bar.m_maxFrame, 59);
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        Configure(4, 59, 9, fast);
        dialog->OnClipTest();
        ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());

        const Clip clip = ReadClip(out / "portrait.mov");
        ASSERT_TRUE(clip.opened);
        EXPECT_EQ(clip.width, 120);
        EXPECT_EQ(clip.height, 160);
        EXPECT_EQ(clip.frames, Grid(4, 59, 9));
    }
}

// A video packet as ffprobe lists it, in the order stored.
struct StoredPacket {
    int64_t pts = 0;
    int64_t position = 0;
    int64_t size = 0;
};

std::vector<StoredPacket> StoredPackets(const std::filesystem::path& movie) {
    const std::string command =
        "ffprobe -v quiet -select_streams v:0 -show_entries packet=pts,pos,size -of csv=p=0 '" +
        movie.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<StoredPacket> packets;
    char line[256];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        StoredPacket packet;
        if (std::sscanf(line, "%" SCNd64 ",%" SCNd64 ",%" SCNd64, &packet.pts, &packet.size,
                        &packet.position) == 3) {
            packets.push_back(packet);
        }
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return packets;
}

// A download cut off in the middle of a packet, its index in front, B-frames: the window's runs
// write every whole frame they keep under its own name and tell the cut one as unreadable (the
// interval then goes on from the frame after it), at one decoder
// thread and at sixteen, in normal and fast mode, and the view says so for that frame; nothing
// waits for more of the file.
TEST_F(CraftedMovieDialog, ACutOffDownloadWritesEveryWholeFrameAndTellsTheCutOne) {
    CraftedMovieRecipe recipe;
    recipe.times = ConstantRateTimes(240, 30.0);
    recipe.bFrames = 3;
    recipe.keyframeInterval = 24;
    const std::filesystem::path encoded = WriteCraftedMovie(temp.Path(), "encoded", recipe);
    const std::filesystem::path whole = temp.Path() / "whole.mp4";
    ASSERT_EQ(
        std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + encoded.string() +
                     "' -c copy -movflags +faststart '" + whole.string() + "'")
                        .c_str()),
        0);
    const std::vector<StoredPacket> packets = StoredPackets(whole);
    ASSERT_EQ(packets.size(), 240u);
    // The frame each packet holds, by its place in the order shown.
    std::vector<int64_t> order;
    for (const StoredPacket& packet : packets) {
        order.push_back(packet.pts);
    }
    std::sort(order.begin(), order.end());
    const auto shownAt = [&](const StoredPacket& packet) {
        return static_cast<int>(std::lower_bound(order.begin(), order.end(), packet.pts) -
                                order.begin());
    };
    // The cut: in the middle of the first packet past 55 % of the file after which the packets
    // stored hold every frame up to the last of them, so that each frame before the cut keeps
    // its index in the cut file.
    const auto length55 = static_cast<int64_t>(std::filesystem::file_size(whole) * 55 / 100);
    int cutPacket = -1;
    int shownBefore = -1;
    for (int i = 0; i < static_cast<int>(packets.size()) && cutPacket < 0; ++i) {
        shownBefore = std::max(shownBefore, shownAt(packets[static_cast<size_t>(i)]));
        if (packets[static_cast<size_t>(i)].position >= length55 && shownBefore == i) {
            cutPacket = i;
        }
    }
    ASSERT_GT(cutPacket, 60);
    const StoredPacket& cutOne = packets[static_cast<size_t>(cutPacket)];
    const int lastFrame = cutPacket;
    const int cutFrame = shownAt(cutOne);
    const std::filesystem::path cut = temp.Path() / "cut.mp4";
    std::filesystem::copy_file(whole, cut);
    std::filesystem::resize_file(cut, static_cast<uintmax_t>(cutOne.position + cutOne.size / 2));
    const std::string told = "書き出しを終えました。読めないフレームが 1 枚ありました (" +
                             std::to_string(cutFrame) + ")";

    // The next test's decoders get their own count again, however this one ends.
    struct CountRestored {
        ~CountRestored() { ForceDecoderThreadCount(0); }
    } restored;
    for (const int threads : {1, 16}) {
        SCOPED_TRACE("decoder threads " + std::to_string(threads));
        ForceDecoderThreadCount(threads);
        ASSERT_NO_FATAL_FAILURE(Open(cut));
        ASSERT_EQ(dialog->m_bar.m_maxFrame, lastFrame);
        const struct {
            int start, step;
            bool fast;
        } cases[] = {{0, 1, false}, {cutFrame % 5, 5, false}, {cutFrame % 5, 5, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "every " << c.step << (c.fast ? " fast" : ""));
            prompts.messages.clear();
            Configure(c.start, lastFrame, c.step, c.fast);
            dialog->OnStartExport();
            ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
            // A frame at least a step past the last one kept is kept: after the cut frame, the
            // next frame.
            Indices expected;
            for (int frame = c.start; frame <= lastFrame; ++frame) {
                if (frame != cutFrame && (expected.empty() || frame >= expected.back() + c.step)) {
                    expected.push_back(frame);
                }
            }
            EXPECT_EQ(CheckedImageIndices(out, "cut", "jpg"), expected);
            EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{told});
        }
        // The view tells the cut frame plainly, and shows the whole ones around it.
        for (const int frame : {cutFrame, cutFrame == lastFrame ? cutFrame - 1 : lastFrame}) {
            dialog->m_bar.m_curFrame = frame;
            dialog->m_bar.ShowCurrentFrame();
            if (frame == cutFrame) {
                ASSERT_TRUE(WaitForPreview(*dialog));
                EXPECT_EQ(dialog->m_view.Caption(),
                          "フレーム " + std::to_string(cutFrame) + " を読み込めません");
            } else {
                EXPECT_EQ(Shown(), frame);
            }
        }
    }
}

TEST_F(CraftedMovieDialog, RunsOnAPortraitMovieWriteUprightImages) {
    ASSERT_NO_FATAL_FAILURE(Open(PortraitMovie()));
    Configure(0, 59, 6, true);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    EXPECT_EQ(CheckedImageIndices(out, "portrait", "jpg"), Grid(0, 59, 6));
    const cv::Mat image = DecodeImageFile(out / "portrait_000006.jpg");
    EXPECT_EQ(image.cols, 120);
    EXPECT_EQ(image.rows, 160);
}

}  // namespace
}  // namespace testing_support
