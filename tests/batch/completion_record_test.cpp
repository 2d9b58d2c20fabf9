// The completion record that --resume reads: written and read back, what makes a movie done, the
// files an earlier export claims, and the temporary files a killed process left.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "batch/completion_record.h"
#include "tests/support/temp_folder.h"
#include "tests/support/written_files.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A folder holding the done export of "/movies/clip.mp4": two images and the frame list.
class CompletionRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = temp.Path().string();
        Write(temp.Path() / "clip.mp4", "movie bytes");
        movie = temp / "clip.mp4";
        settings = MovieSettings(options, "jpg", movie);
        Write(temp.Path() / "clip_000000.jpg", "image zero");
        Write(temp.Path() / "clip_000060.jpg", "image sixty");
        Write(temp.Path() / "clip_frames.csv", "list");
        UnreadableFrames unreadable;
        unreadable.Add(7);
        record =
            DoneRecord(settings, folder,
                       {{0, 0.0, true, "clip_000000.jpg"}, {60, 2.0, false, "clip_000060.jpg"}},
                       "clip_frames.csv", unreadable);
    }

    TempFolder temp;
    std::string folder;
    std::string movie;
    BatchOptions options;
    QJsonObject settings;
    CompletionRecord record;
};

TEST_F(CompletionRecordTest, ReadsBackAsWrittenAndTheSameBytesEveryTime) {
    const std::string path = CompletionRecordPath(folder, movie);
    EXPECT_EQ(fs::path(path).filename(), ".clip.stillpick");
    ASSERT_EQ(WriteCompletionRecord(path, record), std::nullopt);
    const std::optional<CompletionRecord> read = ReadCompletionRecord(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(CompletionRecordText(*read), CompletionRecordText(record));
    EXPECT_EQ(CompletionRecordText(DoneRecord(
                  settings, folder,
                  {{0, 0.0, true, "clip_000000.jpg"}, {60, 2.0, false, "clip_000060.jpg"}},
                  "clip_frames.csv", record.unreadable)),
              CompletionRecordText(record));
    ASSERT_EQ(read->images.size(), 2u);
    EXPECT_EQ(read->images[1].frame.index, 60);
    EXPECT_EQ(read->images[1].frame.seconds, 2.0);
    EXPECT_EQ(read->images[1].bytes, 11);
    EXPECT_EQ(read->unreadable.indices, std::vector<int>{7});
    EXPECT_TRUE(IsComplete(*read, SettingsDigest(settings), folder));
    // A record cut short, or another program's JSON, is no record.
    const std::string text = CompletionRecordText(record);
    Write(path, text.substr(0, text.size() / 2));
    EXPECT_FALSE(ReadCompletionRecord(path));
    Write(path, "{\"state\": \"done\"}");
    EXPECT_FALSE(ReadCompletionRecord(path));
}

TEST_F(CompletionRecordTest, ADoneMovieIsOneWithTheSameSettingsAndAllItsFiles) {
    const std::string digest = SettingsDigest(settings);
    EXPECT_TRUE(IsComplete(record, digest, folder));
    CompletionRecord started = record;
    started.state = CompletionRecord::State::Started;
    EXPECT_FALSE(IsComplete(started, digest, folder));
    EXPECT_FALSE(IsComplete(record, std::string(64, '0'), folder));
    Write(temp.Path() / "clip_000060.jpg", "image sixty, rewritten");
    EXPECT_FALSE(IsComplete(record, digest, folder)) << "a file of another size";
    Write(temp.Path() / "clip_000060.jpg", "image sixty");
    fs::remove(temp.Path() / "clip_frames.csv");
    EXPECT_FALSE(IsComplete(record, digest, folder)) << "the list missing";
}

TEST_F(CompletionRecordTest, EveryOptionThatChangesTheImagesChangesTheDigest) {
    const std::string digest = SettingsDigest(settings);
    const auto changed = [&](auto change) {
        BatchOptions other = options;
        change(other);
        return SettingsDigest(MovieSettings(other, "jpg", movie));
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"every", changed([](BatchOptions& o) { o.everyFrames = 30; })},
        {"every seconds", changed([](BatchOptions& o) { o.everySeconds = 2.0; })},
        {"from", changed([](BatchOptions& o) { o.fromFrame = 1; })},
        {"to", changed([](BatchOptions& o) { o.toFrame = 100; })},
        {"fast", changed([](BatchOptions& o) { o.fastMode = true; })},
        {"quality", changed([](BatchOptions& o) { o.encoding.quality = 90; })},
        {"width", changed([](BatchOptions& o) {
             o.encoding.size = {ImageSize::Mode::Width, 640, 0};
         })},
        {"names", changed([](BatchOptions& o) {
             o.names = std::get<NamePattern>(NamePattern::Parse("{frame}"));
         })},
        {"list", changed([](BatchOptions& o) { o.listFrames = true; })},
        {"pick", changed([](BatchOptions& o) { o.pick.mode = FramePick::Mode::Sharpest; })},
        {"format", SettingsDigest(MovieSettings(options, "png", movie))},
    };
    for (const auto& [name, other] : cases) {
        EXPECT_NE(other, digest) << name;
    }
    // The default interval said or not is the same export; so is a job count.
    EXPECT_EQ(changed([](BatchOptions& o) { o.everyFrames = 60; }), digest);
    EXPECT_EQ(changed([](BatchOptions& o) { o.jobs = 7; }), digest);
    // Another movie of the same name, or the same one changed, is another export.
    Write(temp.Path() / "clip.mp4", "other movie bytes");
    EXPECT_NE(SettingsDigest(MovieSettings(options, "jpg", movie)), digest);
}

TEST_F(CompletionRecordTest, AStartedRecordClaimsWhatItsPatternNamesAndNothingElse) {
    CompletionRecord started;
    started.settings = settings;
    started.digest = SettingsDigest(settings);
    for (const char* other : {"clip_00012.png", "clipper_000001.jpg", "other_000000.jpg",
                              "clip_000001.jpg.txt", "holiday.jpg"}) {
        Write(temp.Path() / other, "someone else's");
    }
    Write(temp.Path() / "clip_000120.jpg", "left by the export");
    const std::string path = CompletionRecordPath(folder, movie);
    ASSERT_EQ(WriteCompletionRecord(path, started), std::nullopt);
    std::vector<std::string> claimed = ClaimedFiles(started, folder, movie);
    std::sort(claimed.begin(), claimed.end());
    EXPECT_EQ(claimed,
              (std::vector<std::string>{folder + "/clip_000000.jpg", folder + "/clip_000060.jpg",
                                        folder + "/clip_000120.jpg", folder + "/clip_frames.csv"}));
    std::vector<std::string> recorded = FilesOfRecords(folder);
    std::sort(recorded.begin(), recorded.end());
    claimed.push_back(path);
    std::sort(claimed.begin(), claimed.end());
    EXPECT_EQ(recorded, claimed);
    EXPECT_EQ(ClearEarlierExport(started, folder, movie), 0);
    EXPECT_EQ(FileNames(temp.Path()),
              (std::vector<std::string>{"clip.mp4", "clip_000001.jpg.txt", "clip_00012.png",
                                        "clipper_000001.jpg", "holiday.jpg", "other_000000.jpg"}));
}

TEST_F(CompletionRecordTest, ATimePatternClaimsItsImages) {
    BatchOptions timed = options;
    timed.names = std::get<NamePattern>(NamePattern::Parse("{name} at {time}"));
    CompletionRecord started;
    started.settings = MovieSettings(timed, "png", movie);
    Write(temp.Path() / "clip at 00-00-02.500.png", "timed");
    Write(temp.Path() / "clip at 00-00-02.500.jpg", "another kind");
    EXPECT_EQ(ClaimedFiles(started, folder, movie),
              (std::vector<std::string>{folder + "/clip at 00-00-02.500.png",
                                        folder + "/clip_frames.csv"}));
}

TEST_F(CompletionRecordTest, OnlyTheTemporariesOfProcessesGoneAreCleared) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string gone = ".stillpick-" + std::to_string(child) + "-3.part";
    const std::string mine = ".stillpick-" + std::to_string(::getpid()) + "-0.part";
    Write(temp.Path() / gone, "half an image");
    Write(temp.Path() / mine, "being written");
    Write(temp.Path() / ".stillpick-notes.part", "not ours");
    ClearAbandonedTemporaries(folder);
    EXPECT_FALSE(fs::exists(temp.Path() / gone));
    EXPECT_TRUE(fs::exists(temp.Path() / mine));
    EXPECT_TRUE(fs::exists(temp.Path() / ".stillpick-notes.part"));
}

}  // namespace
}  // namespace testing_support
