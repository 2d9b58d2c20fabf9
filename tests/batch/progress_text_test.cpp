// The batch export's progress and summary texts, their figures and their fit on a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "batch/progress_report.h"
#include "batch/progress_text.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(ProgressText, FiguresAndTimeLeft) {
    const ProgressFigures halfway{12, 300, 600, 2.0};
    EXPECT_DOUBLE_EQ(FramesPerSecond(halfway), 150.0);
    EXPECT_EQ(PercentDone(halfway), 50);
    ASSERT_TRUE(SecondsLeft(halfway).has_value());
    EXPECT_DOUBLE_EQ(*SecondsLeft(halfway), 2.0);

    const ProgressFigures notStarted{0, 0, 600, 0.0};
    EXPECT_DOUBLE_EQ(FramesPerSecond(notStarted), 0.0);
    EXPECT_EQ(PercentDone(notStarted), 0);
    EXPECT_FALSE(SecondsLeft(notStarted).has_value());

    // Fast mode's last advance can pass the end of the range.
    const ProgressFigures past{5, 700, 600, 1.0};
    EXPECT_EQ(PercentDone(past), 100);
    EXPECT_DOUBLE_EQ(*SecondsLeft(past), 0.0);
    EXPECT_EQ(PercentDone({0, 0, 0, 0.0}), 100) << "an empty range is done";
}

TEST(ProgressText, Durations) {
    const struct {
        std::optional<double> seconds;
        const char* text;
    } cases[] = {
        {0.0, "0:00"},     {4.4, "0:04"},        {59.6, "1:00"},        {61.0, "1:01"},
        {3599.0, "59:59"}, {3600.0, "1:00:00"},  {36061.0, "10:01:01"}, {std::nullopt, "--:--"},
        {-1.0, "--:--"},   {1.0 / 0.0, "--:--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds.value_or(-99);
    }
}

TEST(ProgressText, Lines) {
    EXPECT_EQ(ProgressLine("空撮", {12, 300, 600, 2.0}), "空撮  12 枚  50%  150.0 fps  残り 0:02");
    EXPECT_EQ(ProgressLine("a", {0, 0, 10, 0.0}), "a  0 枚  0%  0.0 fps  残り --:--");

    MovieSummary summary{"/v/a.mp4", "/v/a_images", MovieStatus::Done, 5, 2.0, 301};
    EXPECT_EQ(SummaryLine(summary), "/v/a.mp4: 完了 5 枚 → /v/a_images (2.0 秒, 150.5 fps)");
    summary.status = MovieStatus::Interrupted;
    EXPECT_EQ(SummaryLine(summary), "/v/a.mp4: 中断 5 枚 → /v/a_images");
    summary.status = MovieStatus::Failed;
    EXPECT_EQ(SummaryLine(summary), "/v/a.mp4: 失敗 (5 枚書き出し済み)");
    summary.images = 0;
    EXPECT_EQ(SummaryLine(summary), "/v/a.mp4: 失敗");
    summary.status = MovieStatus::Skipped;
    EXPECT_EQ(SummaryLine(summary), "/v/a.mp4: スキップ");
}

TEST(ProgressText, ColumnsOnATerminal) {
    EXPECT_EQ(DisplayColumns("abc"), 3);
    EXPECT_EQ(DisplayColumns("空撮 1"), 6);
    EXPECT_EQ(DisplayColumns("ｱ"), 1) << "half-width kana";
    EXPECT_EQ(FitToColumns("abcdef", 6), "abcdef");
    EXPECT_EQ(FitToColumns("abcdef", 4), "abc…");
    // A wide character that would cross the limit is left out whole.
    EXPECT_EQ(FitToColumns("ab空撮", 5), "ab空…");
    EXPECT_EQ(FitToColumns("ab空撮", 4), "ab…");
    EXPECT_EQ(FitToColumns("空撮空撮", 6), "空撮…");
    EXPECT_EQ(FitToColumns("abc", 0), "");
}

// What the report printed on each stream, read back from real files.
struct Printed {
    std::string out;
    std::string err;
};

template <typename Action>
Printed Capture(ProgressReport::Style style, Action action) {
    testing_support::TempFolder temp;
    std::FILE* out = std::fopen((temp / "out").c_str(), "w+");
    std::FILE* err = std::fopen((temp / "err").c_str(), "w+");
    {
        ProgressReport report(out, err, style, 40);
        action(report);
    }
    std::fclose(out);
    std::fclose(err);
    std::stringstream outText, errText;
    outText << std::ifstream(temp / "out").rdbuf();
    errText << std::ifstream(temp / "err").rdbuf();
    return {outText.str(), errText.str()};
}

TEST(ProgressReport, TerminalLinesAreRewrittenInPlace) {
    const Printed printed = Capture(ProgressReport::Style::Terminal, [](ProgressReport& report) {
        report.Update({}, {{"a", {1, 10, 100, 1.0}}, {"b", {2, 20, 100, 1.0}}});
        report.Update({"エラー"}, {{"b", {3, 30, 100, 1.0}}});
        report.Finish({}, {"a: 完了", "b: 完了"});
    });
    EXPECT_EQ(printed.out,
              "a  1 枚  10%  10.0 fps  残り 0:09\n"
              "b  2 枚  20%  20.0 fps  残り 0:04\n"
              "\033[2A\r\033[J"
              "b  3 枚  30%  30.0 fps  残り 0:02\n"
              "\033[1A\r\033[J"
              "a: 完了\nb: 完了\n");
    EXPECT_EQ(printed.err, "エラー\n");
}

TEST(ProgressReport, TerminalLinesNeverWrap) {
    const Printed printed = Capture(ProgressReport::Style::Terminal, [](ProgressReport& report) {
        report.Update({}, {{std::string(60, 'n'), {1, 10, 100, 1.0}}});
    });
    EXPECT_EQ(DisplayColumns(printed.out.substr(0, printed.out.find('\n'))), 39);
}

TEST(ProgressReport, QuietPrintsOnlyErrors) {
    const Printed printed = Capture(ProgressReport::Style::Quiet, [](ProgressReport& report) {
        report.Update({"動画ファイルを開けません: x"}, {{"a", {1, 10, 100, 1.0}}});
        report.Finish({"画像を書き込めません"}, {"a: 完了"});
    });
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.err, "動画ファイルを開けません: x\n画像を書き込めません\n");
}

TEST(ProgressReport, PlainOutputHasNoTerminalControls) {
    const Printed printed = Capture(ProgressReport::Style::Plain, [](ProgressReport& report) {
        report.Update({}, {{"a", {1, 10, 100, 1.0}}});
        report.Finish({}, {"a: 完了"});
    });
    EXPECT_EQ(printed.out, "a: 完了\n") << "no plain line before a few seconds have passed";
}

}  // namespace
