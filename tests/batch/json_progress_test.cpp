// The JSON progress lines and the manifest, each read back with Qt's JSON parser.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "batch/batch_manifest.h"
#include "batch/json_progress.h"
#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

// Everything written to `file`, as the lines' JSON objects; a line that is no object fails.
std::vector<QJsonObject> Events(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::vector<QJsonObject> events;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        QJsonParseError error{};
        const QJsonDocument line = QJsonDocument::fromJson(QByteArray(buffer), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << buffer;
        EXPECT_TRUE(line.isObject()) << buffer;
        events.push_back(line.object());
    }
    return events;
}

TEST(JsonProgress, EveryEventIsOneObjectALineItsPercentNeverFalling) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    JsonProgress json(file);
    json.Message("警告: \"quoted\"\nand a second line");
    json.Start(0, "/m/clip \"1\".mp4", "/m/out");
    json.Progress(0, "/m/clip \"1\".mp4", {.images = 1, .walked = 30, .total = 90, .seconds = 1.0});
    // The walk's figures going back (a seek) tell no smaller percent.
    json.Progress(0, "/m/clip \"1\".mp4", {.images = 1, .walked = 20, .total = 90, .seconds = 1.5});
    json.Progress(0, "/m/clip \"1\".mp4", {.images = 2, .walked = 60, .total = 90, .seconds = 2.0});
    MovieSummary summary{"/m/clip \"1\".mp4", "/m/out", MovieStatus::Done};
    summary.images = 3;
    summary.walked = 90;
    summary.seconds = 3.0;
    json.End(0, summary, {.images = 2, .walked = 90, .total = 90, .seconds = 3.0}, 0);
    json.Finish(0, 1);
    const std::vector<QJsonObject> events = Events(file);
    std::fclose(file);
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0]["event"].toString(), "message");
    EXPECT_EQ(events[0]["text"].toString(),
              QString::fromUtf8("警告: \"quoted\"\nand a second line"));
    EXPECT_EQ(events[1]["event"].toString(), "start");
    EXPECT_EQ(events[1]["movie"].toString(), "/m/clip \"1\".mp4");
    std::vector<int> percents;
    for (std::size_t i = 2; i <= 5; ++i) {
        percents.push_back(events[i]["percent"].toInt());
    }
    EXPECT_EQ(percents, (std::vector<int>{33, 33, 66, 100}));
    EXPECT_EQ(events[2]["fps"].toDouble(), 30.0);
    EXPECT_EQ(events[2]["secondsLeft"].toDouble(), 2.0);
    EXPECT_EQ(events[2]["frames"].toInt(), 30);
    EXPECT_EQ(events[2]["images"].toInt(), 1);
    const QJsonObject& end = events[5];
    EXPECT_EQ(end["event"].toString(), "end");
    EXPECT_EQ(end["status"].toString(), "done");
    EXPECT_EQ(end["images"].toInt(), 3);
    EXPECT_EQ(end["exit"].toInt(), 0);
    EXPECT_EQ(events[6]["event"].toString(), "finish");
}

TEST(JsonProgress, AnEndNotDoneKeepsItsPercentAndSaysWhy) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    JsonProgress json(file);
    const struct {
        MovieStatus status;
        const char* name;
        int exit;
    } cases[] = {{MovieStatus::Failed, "failed", 1},
                 {MovieStatus::Skipped, "skipped", 1},
                 {MovieStatus::Interrupted, "interrupted", 130},
                 {MovieStatus::AlreadyDone, "already-done", 0}};
    int index = 0;
    for (const auto& c : cases) {
        json.Start(index, "m", "f");
        json.Progress(index, "m", {.images = 1, .walked = 10, .total = 40, .seconds = 1.0});
        MovieSummary summary{"m", "f", c.status};
        json.End(index, summary, {.images = 1, .walked = 10, .total = 40, .seconds = 1.0}, c.exit);
        ++index;
    }
    const std::vector<QJsonObject> events = Events(file);
    std::fclose(file);
    ASSERT_EQ(events.size(), 12u);
    for (std::size_t i = 0; i < 4; ++i) {
        const QJsonObject& end = events[i * 3 + 2];
        EXPECT_EQ(end["status"].toString(), cases[i].name);
        EXPECT_EQ(end["exit"].toInt(), cases[i].exit);
        EXPECT_EQ(end["percent"].toInt(), cases[i].status == MovieStatus::AlreadyDone ? 100 : 25);
    }
}

TEST(BatchManifest, TellsEachMovieAndTheStatusesAndIsWrittenWhole) {
    TempFolder temp;
    BatchManifest manifest;
    manifest.started = QDateTime::fromString("2027-01-04T10:00:00.000Z", Qt::ISODateWithMs);
    manifest.ended = manifest.started.addMSecs(2500);
    manifest.exitStatus = 1;
    manifest.problems = {"フォルダに動画がありません: /x"};
    ManifestMovie done;
    done.summary = {"/m/a.mp4", "/m/a_images", MovieStatus::Done};
    done.summary.images = 2;
    done.summary.walked = 61;
    done.summary.seconds = 2.0;
    done.summary.written = {{0, 0.0, true, "a_000000.jpg"}, {60, 2.0, false, "a_000060.jpg"}};
    done.summary.unreadable.Add(33);
    done.settings = QJsonObject{{"every", 60}};
    done.started = manifest.started;
    done.ended = manifest.started.addMSecs(2100);
    ManifestMovie failed;
    failed.summary = {"/m/b.mp4", "/m/b_images", MovieStatus::Failed};
    failed.exitStatus = 1;
    manifest.movies = {done, failed};
    const std::string path = temp / "run.json";
    ASSERT_EQ(WriteManifest(path, manifest), std::nullopt);
    EXPECT_EQ(std::filesystem::directory_iterator(temp.Path())->path().filename(), "run.json")
        << "no temporary file left";
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    QJsonParseError error{};
    const QJsonObject read =
        QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_EQ(read["exit"].toInt(), 1);
    EXPECT_EQ(read["seconds"].toDouble(), 2.5);
    EXPECT_EQ(read["started"].toString(), "2027-01-04T10:00:00.000Z");
    for (const char* status : {"0", "1", "2", "130"}) {
        EXPECT_FALSE(read["exitStatuses"][status].toString().isEmpty()) << status;
    }
    EXPECT_EQ(read["problems"][0].toString(), QString::fromUtf8("フォルダに動画がありません: /x"));
    const QJsonArray movies = read["movies"].toArray();
    ASSERT_EQ(movies.size(), 2);
    const QJsonObject first = movies[0].toObject();
    EXPECT_EQ(first["status"].toString(), "done");
    EXPECT_EQ(first["exit"].toInt(), 0);
    EXPECT_EQ(first["settings"]["every"].toInt(), 60);
    EXPECT_EQ(first["images"][1]["file"].toString(), "a_000060.jpg");
    EXPECT_EQ(first["images"][1]["frame"].toInt(), 60);
    EXPECT_EQ(first["images"][1]["time"].toDouble(), 2.0);
    EXPECT_EQ(first["unreadable"]["frames"][0].toInt(), 33);
    EXPECT_EQ(first["timings"]["seconds"].toDouble(), 2.1);
    EXPECT_EQ(first["timings"]["fps"].toDouble(), 30.5);
    EXPECT_EQ(movies[1]["status"].toString(), "failed");
    EXPECT_EQ(movies[1]["exit"].toInt(), 1);
}

}  // namespace
}  // namespace testing_support
