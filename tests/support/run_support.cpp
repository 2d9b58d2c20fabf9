// Run test support: the recorder, the file checks and the dialog fixture.
#include "tests/support/run_support.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include <opencv2/videoio.hpp>

#include "app/app_globals.h"
#include "images/image_files.h"
#include "tests/support/event_wait.h"
#include "tests/support/test_movie.h"

namespace testing_support {

void HandoffRecorder::FrameOffered(const cv::Mat& frame) {
    std::lock_guard lock(m_mutex);
    m_frames.push_back(ReadFrameIndex(frame));
}

void HandoffRecorder::ProgressOffered(const WalkProgress& progress) {
    std::lock_guard lock(m_mutex);
    m_progress.push_back(progress);
}

void HandoffRecorder::RepaintRequested(int position) {
    if (m_holdAt < 0 || position != m_holdAt) {
        return;
    }
    m_holdAt = -1;
    m_held.set_value();
    m_released.wait();
}

void HandoffRecorder::HoldAt(int frameIndex) {
    m_holdAt = frameIndex;
}

bool HandoffRecorder::WaitUntilHeld() {
    return m_heldFuture.wait_for(kEventWait) == std::future_status::ready;
}

void HandoffRecorder::Release() {
    m_holdAt = -1;
    std::lock_guard lock(m_mutex);
    if (!m_releasedOnce) {
        m_releasedOnce = true;
        m_release.set_value();
    }
}

std::vector<std::string> HandoffRecorder::Texts(const char* unit) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const WalkProgress& progress : m_progress) {
        texts.push_back(RunProgressText(unit, progress));
    }
    return texts;
}

std::vector<int> HandoffRecorder::Frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FileNames(folder)) {
        if (name.find(".part") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> AllFilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int> CheckedImageIndices(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& extension) {
    std::vector<int> indices;
    const std::string prefix = name + "_";
    const std::string suffix = "." + extension;
    for (const std::string& file : FileNames(folder)) {
        if (file.size() <= prefix.size() + suffix.size() || file.rfind(prefix, 0) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string digits =
            file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
        const int index = std::stoi(digits);
        EXPECT_EQ(ReadImageFileIndex(folder / file), index) << file;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

std::vector<ListLine> ReadFrameListFile(const std::filesystem::path& path) {
    std::vector<ListLine> lines;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    if (line != "frame,time,keyframe,file") {
        lines.push_back({-1, 0.0, false, "header: " + line});
    }
    while (std::getline(in, line)) {
        ListLine listed;
        int key = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%d,%lf,%d,%n", &listed.index, &listed.seconds, &key,
                        &used) != 3 ||
            used == 0) {
            listed.index = -1;
        }
        listed.keyframe = key == 1;
        listed.file = line.substr(static_cast<std::size_t>(used));
        lines.push_back(std::move(listed));
    }
    return lines;
}

Clip ReadClip(const std::filesystem::path& path) {
    Clip clip;
    cv::VideoCapture capture(path.string(), cv::CAP_FFMPEG);
    clip.opened = capture.isOpened();
    if (!clip.opened) {
        return clip;
    }
    clip.fps = capture.get(cv::CAP_PROP_FPS);
    clip.width = static_cast<int>(capture.get(cv::CAP_PROP_FRAME_WIDTH));
    clip.height = static_cast<int>(capture.get(cv::CAP_PROP_FRAME_HEIGHT));
    cv::Mat frame;
    while (capture.read(frame) && !frame.empty()) {
        clip.frames.push_back(ReadFrameIndex(frame));
    }
    return clip;
}

namespace {

const TempFolder& MovieFolder() {
    static const TempFolder folder;
    return folder;
}

}  // namespace

std::filesystem::path RunTest::Movie() {
    static const std::filesystem::path path =
        WriteIndexedMovie(MovieFolder().Path(), "walk", MovieRecipe{.frames = 301});
    return path;
}

std::filesystem::path RunTest::OtherMovie() {
    static const std::filesystem::path path = WriteIndexedMovie(
        MovieFolder().Path(), "other", MovieRecipe{.frames = 40, .width = 160, .height = 120});
    return path;
}

void RunTest::SetUp() {
    g_imageExt = "jpg";
    g_saveNow = false;
    out = temp.Path() / "out";
    dialog = std::make_unique<CStillpickDlg>();
    dialog->Create();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    OpenMovie(Movie());
    ASSERT_TRUE(g_capture.IsOpened());
    ASSERT_TRUE(WaitForFrameCount(*dialog));
    SetOutputFolder(out);
    g_run.Handoff().SetObserver(&recorder);
}

void RunTest::TearDown() {
    // A held worker is let go first; the dialog then stops it and waits for it. The recorder
    // stays installed until the worker has ended, and goes with the fixture.
    recorder.Release();
    dialog.reset();
    g_run.Handoff().SetObserver(nullptr);
    g_imageExt = "jpg";
    g_saveNow = false;
}

void RunTest::Configure(int start, int end, double interval, int fastMode) {
    dialog->m_bar.m_startFrame = start;
    dialog->m_bar.m_endFrame = end;
    dialog->m_interval = interval;
    dialog->m_fastMode = fastMode;
    dialog->UpdateData(false);
}

void RunTest::SetOutputFolder(const std::filesystem::path& folder) {
    dialog->m_outputFolder = folder.string();
    dialog->UpdateData(false);
}

void RunTest::OpenMovie(const std::filesystem::path& movie) {
    dialog->m_moviePath = movie.string();
    dialog->UpdateData(false);
    dialog->OpenMovie();
}

void RunTest::WaitForRunEnd() {
    // The worker posts its end after clearing g_exporting: wait for the dialog to handle it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !g_exporting && !dialog->HasWorker(); }, kEventWaitMs));
    QCoreApplication::processEvents();
}

}  // namespace testing_support
