// Image names made from a pattern, the patterns refused and the frame list's text and file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "images/frame_list.h"
#include "images/image_files.h"
#include "images/image_names.h"
#include "images/name_pattern.h"
#include "tests/support/temp_folder.h"

namespace testing_support {
namespace {

std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

NamePattern Parsed(const std::string& text) {
    auto parsed = NamePattern::Parse(text);
    EXPECT_TRUE(std::holds_alternative<NamePattern>(parsed)) << text;
    return std::holds_alternative<NamePattern>(parsed) ? std::get<NamePattern>(parsed)
                                                       : NamePattern();
}

TEST(NamePattern, TheDefaultGivesTodaysNamesLongNamesIncluded) {
    for (const std::string& name : {std::string("walk"), std::string(""), std::string("歩く.final"),
                                    Repeat("a", 250), Repeat("歩", 84), "a" + Repeat("歩", 84)}) {
        for (const int index : {0, 60, 1234567}) {
            EXPECT_EQ(NamePattern().ImagePath("/out/", name, index, 1.5, "jpg"),
                      MakeImagePath("/out/", name, index, "jpg"))
                << name.size() << " " << index;
        }
    }
    EXPECT_EQ(NamePattern().Text(), "{name}_{frame:06}");
    EXPECT_FALSE(NamePattern().UsesTime());
}

TEST(NamePattern, FieldsAndTimes) {
    const struct {
        std::string pattern;
        int index;
        double seconds;
        std::string path;
    } cases[] = {
        {"{name}_{time}", 45, 1.5, "/o/clip_00-00-01.500.jpg"},
        {"{time}", 7, 3725.0004, "/o/01-02-05.000.jpg"},
        {"{time}", 7, 0.0336, "/o/00-00-00.034.jpg"},
        {"{time}", 7, 100 * 3600.0, "/o/100-00-00.000.jpg"},
        {"{frame}", 45, 0, "/o/45.jpg"},
        {"{frame:03}-{name}", 45, 0, "/o/045-clip.jpg"},
        {"{frame:09}", 45, 0, "/o/000000045.jpg"},
        {"shot {frame} at {time}", 9, 61.25, "/o/shot 9 at 00-01-01.250.jpg"},
        {"{name}{name}_{frame}", 1, 0, "/o/clipclip_1.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parsed(c.pattern).ImagePath("/o/", "clip", c.index, c.seconds, "jpg"), c.path)
            << c.pattern;
    }
    EXPECT_TRUE(Parsed("{name}_{time}").UsesTime());
    // A long movie name is shortened so that the name fits, however often it stands there.
    const std::string path =
        Parsed("{name}-{name}_{time}").ImagePath("/o/", Repeat("a", 300), 1, 2.0, "png");
    EXPECT_LE(path.size() - 3, kMaxFileNameBytes);
    EXPECT_EQ(path.substr(path.size() - 17), "_00-00-02.000.png");
}

TEST(NamePattern, PatternsThatCouldLeaveTheFolderOrCollideAreRefused) {
    using Kind = NamePatternProblem::Kind;
    const struct {
        std::string pattern;
        Kind kind;
        std::string field;
    } cases[] = {
        {"", Kind::Empty, ""},
        {"../{frame}", Kind::LeavesFolder, ""},
        {"a/{frame}", Kind::LeavesFolder, ""},
        {"/{frame}", Kind::LeavesFolder, ""},
        {"{name}..{frame}", Kind::LeavesFolder, ""},
        {"..", Kind::LeavesFolder, ""},
        {"{name}", Kind::NoFrameOrTime, ""},
        {"still", Kind::NoFrameOrTime, ""},
        {"{frame", Kind::UnclosedField, ""},
        {"frame}", Kind::UnclosedField, ""},
        {"{{frame}}", Kind::UnclosedField, ""},
        {"{index}", Kind::UnknownField, "{index}"},
        {"{frame:6}", Kind::UnknownField, "{frame:6}"},
        {"{frame:00}", Kind::UnknownField, "{frame:00}"},
        {"{frame:010}", Kind::UnknownField, "{frame:010}"},
        {"{Time}", Kind::UnknownField, "{Time}"},
    };
    for (const auto& c : cases) {
        const auto parsed = NamePattern::Parse(c.pattern);
        const NamePatternProblem* problem = std::get_if<NamePatternProblem>(&parsed);
        ASSERT_NE(problem, nullptr) << c.pattern;
        EXPECT_EQ(problem->kind, c.kind) << c.pattern;
        EXPECT_EQ(problem->field, c.field) << c.pattern;
    }
}

// A movie of 1,500 frames a second, every frame exported: times that round to one millisecond
// would give frames one name, and the later image would take the earlier's place on disk.
TEST(ImageNames, FramesWhoseTimesRoundAlikeAreToldApartByTheirIndex) {
    const std::shared_ptr<const FrameTimes> fast =
        std::make_shared<const FrameTimes>(ConstantRateFrameTimes(3000, 1500.0));
    const std::shared_ptr<const FrameTimes> usual =
        std::make_shared<const FrameTimes>(ConstantRateFrameTimes(300, 25.0));
    const auto name = [](const std::string& pattern, std::shared_ptr<const FrameTimes> times,
                         int index) {
        const auto named = ImageNames("/o/", "clip", "jpg", Parsed(pattern), times).For(index);
        return std::get<ImageNames::Named>(named).listed.file;
    };
    std::set<std::string> names;
    for (int index = 0; index < fast->Count(); ++index) {
        EXPECT_TRUE(names.insert(name("{name}_{time}", fast, index)).second) << index;
    }
    // 0 ms and 0.667 ms: only the latter rounds as 1.333 ms does.
    EXPECT_EQ(name("{name}_{time}", fast, 0), "clip_00-00-00.000.jpg");
    EXPECT_EQ(name("{name}_{time}", fast, 1), "clip_00-00-00.001_f1.jpg");
    EXPECT_EQ(name("{name}_{time}", fast, 2), "clip_00-00-00.001_f2.jpg");
    EXPECT_EQ(name("{time} {name}", fast, 2999), "00-00-01.999_f2999 clip.jpg");
    // Times that tell frames apart, or names with the index, stay as they were; a frame whose
    // time is not known has its index.
    EXPECT_EQ(name("{name}_{time}", usual, 299), "clip_00-00-11.960.jpg");
    EXPECT_EQ(name("{frame}_{time}", fast, 2), "2_00-00-00.001.jpg");
    EXPECT_EQ(name("{time}", usual, 300), "00-00-00.000_f300.jpg");
    EXPECT_EQ(name("{time}", nullptr, 7), "00-00-00.000_f7.jpg");
}

TEST(FrameList, OneLinePerImageNamesQuotedAsCsvQuotesThem) {
    EXPECT_EQ(FrameListText({}), "frame,time,keyframe,file\n");
    EXPECT_EQ(FrameListText({{0, 0.0, true, "clip_000000.jpg"},
                             {45, 1.5, false, "a,b.jpg"},
                             {90, 1.0 / 3.0, false, "say \"hi\".jpg"}}),
              "frame,time,keyframe,file\n"
              "0,0.000000,1,clip_000000.jpg\n"
              "45,1.500000,0,\"a,b.jpg\"\n"
              "90,0.333333,0,\"say \"\"hi\"\".jpg\"\n");
    // The colour facts, where the frames have them, in a last column.
    ListedFrame coloured{12, 0.5, true, "c.png"};
    coloured.colour = "BT.709 limited 8-bit -> 8-bit";
    ListedFrame unreadable;
    unreadable.index = 13;
    unreadable.unreadable = true;
    EXPECT_EQ(FrameListText({coloured, unreadable}),
              "frame,time,keyframe,file,colour\n"
              "12,0.500000,1,c.png,BT.709 limited 8-bit -> 8-bit\n"
              "13,,,,\n");
    EXPECT_EQ(FrameListPath("/o/", "clip"), "/o/clip_frames.csv");
    EXPECT_EQ(FrameListPath("/o/", Repeat("a", 300)), "/o/" + Repeat("a", 244) + "_frames.csv");
}

TEST(FrameList, WrittenWholeOverAnEarlierList) {
    TempFolder temp;
    const std::string path = FrameListPath(temp.Path().string() + "/", "clip");
    {
        std::ofstream earlier(path);
        earlier << "an earlier list that is much longer than the new one\n";
    }
    ASSERT_FALSE(WriteFrameList(path, {{3, 0.1, true, "x.jpg"}}).has_value());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "frame,time,keyframe,file\n3,0.100000,1,x.jpg\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // A folder that is not there: the failure names the list.
    const auto failure = WriteFrameList((temp.Path() / "none" / "clip_frames.csv").string(), {});
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->path.find("clip_frames.csv"), std::string::npos);
}

}  // namespace
}  // namespace testing_support
