// File URIs from file managers and command lines turned into local paths.
#include <gtest/gtest.h>

#include <QUrl>

#include "platform/file_uri.h"

namespace {

TEST(FileUri, UrisBecomeLocalPaths) {
    // An empty path means the URI names no local file: another scheme, or a host other than
    // localhost, which is matched without regard to case. Percent codes are decoded once as UTF-8,
    // so "%25percent" becomes "%percent".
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
    };
    for (const auto& c : cases) {
        // A ready-made URL and the same text given as an argument have to lead to the same path.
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

}  // namespace
