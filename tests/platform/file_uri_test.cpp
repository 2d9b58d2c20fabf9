// File URIs from file managers and command lines turned into local paths.
#include <gtest/gtest.h>

#include <QUrl>
#include <filesystem>
#include <fstream>

#include "platform/file_uri.h"
#include "platform/path_text.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(FileUri, UrisBecomeLocalPaths) {
    const struct {
        const char* uri;
        std::string path;
    } cases[] = {
        {"file:///home/u/clip.mp4", "/home/u/clip.mp4"},
        {"file:///home/u/%E5%8B%95%E7%94%BB%20%E3%83%86%E3%82%B9%E3%83%88.mp4",
         "/home/u/動画 テスト.mp4"},
        {"file:///home/u/%25percent%23hash%3F.mp4", "/home/u/%percent#hash?.mp4"},
        {"file://localhost/home/u/clip.mp4", "/home/u/clip.mp4"},
        {"file://LOCALHOST/home/u/clip.mp4", "/home/u/clip.mp4"},
        {"file://otherhost/home/u/clip.mp4", ""},
        {"https://example.invalid/clip.mp4", ""},
        {"smb://server/share/clip.mp4", ""},
        // A name that is not UTF-8 (Latin-1, a byte no text has) keeps its bytes.
        {"file:///home/caf%E9/clip%FF.mp4", "/home/caf\xe9/clip\xff.mp4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LocalPathFromUrl(QUrl(QString::fromUtf8(c.uri))), c.path) << c.uri;
        EXPECT_EQ(platform::LocalPathFromArgument(QString::fromUtf8(c.uri)), c.path) << c.uri;
    }
}

TEST(FileUri, PlainArgumentsStayPaths) {
    // Without a leading scheme nothing is decoded: "%E5" stays as typed, and "file:" after "./" is
    // part of a name.
    for (const char* argument : {"clip.mp4", "/v/動画.mp4", "dir/%E5.mp4", "./file:name.mp4"}) {
        EXPECT_EQ(platform::LocalPathFromArgument(QString::fromUtf8(argument)), argument);
    }
}

// Linux names are bytes: any of them goes through Qt's strings and back unchanged, and shows
// its bytes that are not UTF-8 as replacement characters.
TEST(PathText, AnyBytesGoThroughTextAndBack) {
    const std::string cases[] = {
        "/v/clip.mp4",
        "/v/動画.mp4",
        "/v/caf\xe9.mp4",
        "\xff\xfe",
        "/v/\xe5\x8b.mp4",
        // An overlong slash, a UTF-16 surrogate and a code point past Unicode's, as bytes.
        "/v/\xc0\xaf",
        "/v/\xed\xa0\x80",
        "/v/\xf4\x90\x80\x80",
        "😀",
        "",
    };
    for (const std::string& bytes : cases) {
        const QString text = platform::PathText(bytes);
        EXPECT_EQ(platform::PathBytes(text), bytes) << bytes;
        EXPECT_EQ(platform::LocalPathFromArgument(text), bytes) << bytes;
        // Shown as any UTF-8 text is, the others with U+FFFD in place.
        EXPECT_EQ(QString::fromStdString(platform::PathBytes(text)), QString::fromStdString(bytes));
    }
    EXPECT_EQ(platform::PathText("/v/動画.mp4"), QString::fromUtf8("/v/動画.mp4"));
    // A surrogate pair typed is a character, not escaped bytes.
    EXPECT_EQ(platform::PathBytes(QString::fromUtf8("\xf0\x9f\x98\x80")), "\xf0\x9f\x98\x80");
}

// A name shown with replacement characters (as Qt's file dialog gives it) is found again on disk
// where one name of its folder shows that way.
TEST(PathText, ANameShownWithReplacementCharactersIsFoundOnDisk) {
    testing_support::TempFolder temp;
    std::filesystem::create_directory(temp.Path() / "caf\xe9");
    std::ofstream(temp.Path() / "caf\xe9/clip\xff.mp4") << "x";
    // Two names that show alike: neither is taken for the other.
    std::ofstream(temp.Path() / "caf\xe9/a\xfe.mp4") << "x";
    std::ofstream(temp.Path() / "caf\xe9/a\xfd.mp4") << "x";
    const std::string folder = temp.Path().string();
    EXPECT_EQ(platform::PathOnDisk(QString::fromStdString(folder + "/caf\xe9/clip\xff.mp4")),
              folder + "/caf\xe9/clip\xff.mp4");
    EXPECT_EQ(platform::PathOnDisk(QString::fromStdString(folder + "/caf\xe9/a\xfe.mp4")),
              folder + "/caf\xe9/a\uFFFD.mp4");
    EXPECT_EQ(platform::PathOnDisk(QString::fromUtf8("/v/動画.mp4")), "/v/動画.mp4");
}

}  // namespace
