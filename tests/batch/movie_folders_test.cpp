// Folders as the command line's input: the movies found in them by their content, in a stable
// order, and the folders their images go to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch/movie_folders.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// top/ holds movies at its own level and below, two of them "clip.avi" in different folders,
// a movie without an extension, and files that are no movies.
class MovieFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"top/a", "top/b/deeper", "top/.hidden", "top/empty"}) {
            fs::create_directories(temp.Path() / folder);
        }
        const fs::path top = temp.Path() / "top";
        WriteIndexedMovie(top, "zeta", MovieRecipe{.frames = 3, .width = 64, .height = 48});
        WriteIndexedMovie(top / "a", "clip", MovieRecipe{.frames = 3, .width = 64, .height = 48});
        WriteIndexedMovie(top / "b", "clip", MovieRecipe{.frames = 3, .width = 64, .height = 48});
        const fs::path bare = WriteIndexedMovie(
            top / "b" / "deeper", "bare", MovieRecipe{.frames = 3, .width = 64, .height = 48});
        fs::rename(bare, top / "b" / "deeper" / "no extension");
        WriteIndexedMovie(top / ".hidden", "secret",
                          MovieRecipe{.frames = 3, .width = 64, .height = 48});
        std::ofstream(top / "notes.txt") << "not a movie";
        std::ofstream(top / "a" / "data.bin") << std::string(4096, 'x');
        // Named as a movie but no movie: taken, so that its export says what is wrong with it.
        std::ofstream(top / "b" / "broken.mp4") << "no movie inside";
        std::ofstream(top / "a" / ".hidden.mp4") << "hidden";
    }

    std::vector<std::string> Found(const std::vector<std::string>& arguments, bool recursive) {
        std::vector<std::string> movies;
        for (const MovieInput& input : FindMovies(arguments, recursive).movies) {
            movies.push_back(fs::relative(input.movie, temp.Path()).string() + " @" +
                             input.relativeFolder);
        }
        return movies;
    }

    TempFolder temp;
};

TEST_F(MovieFoldersTest, AFolderGivesItsMoviesByContentInAStableOrder) {
    const std::string top = temp / "top";
    EXPECT_EQ(Found({top}, false), (std::vector<std::string>{"top/zeta.avi @"}));
    EXPECT_EQ(
        Found({top}, true),
        (std::vector<std::string>{"top/a/clip.avi @a", "top/b/broken.mp4 @b", "top/b/clip.avi @b",
                                  "top/b/deeper/no extension @b/deeper", "top/zeta.avi @"}));
    // A movie given itself comes where it is given, a folder's movies in their place.
    const std::string single = temp / "top/a/clip.avi";
    EXPECT_EQ(
        Found({single, top + "/b/"}, false),
        (std::vector<std::string>{"top/a/clip.avi @", "top/b/broken.mp4 @", "top/b/clip.avi @"}));
}

TEST_F(MovieFoldersTest, AFolderWithoutMoviesIsTold) {
    const MovieArguments empty = FindMovies({temp / "top/empty", temp / "missing.avi"}, true);
    ASSERT_EQ(empty.problems.size(), 1u);
    EXPECT_NE(empty.problems[0].find(temp / "top/empty"), std::string::npos) << empty.problems[0];
    // A missing file is taken: its export says that it is missing.
    ASSERT_EQ(empty.movies.size(), 1u);
    EXPECT_EQ(empty.movies[0].movie, temp / "missing.avi");
}

TEST_F(MovieFoldersTest, UnderOutTheRelativeFolderIsKeptSoThatNamesNeverMeet) {
    const std::vector<MovieInput> movies = FindMovies({temp / "top"}, true).movies;
    std::vector<std::string> beside;
    std::vector<std::string> under;
    for (const MovieInput& movie : movies) {
        beside.push_back(fs::relative(OutputFolderOf(movie, std::nullopt), temp.Path()).string());
        under.push_back(OutputFolderOf(movie, std::string("/out")));
    }
    EXPECT_EQ(beside, (std::vector<std::string>{
                          "top/a/clip_images", "top/b/broken_images", "top/b/clip_images",
                          "top/b/deeper/no extension_images", "top/zeta_images"}));
    EXPECT_EQ(under,
              (std::vector<std::string>{"/out/a", "/out/b", "/out/b", "/out/b/deeper", "/out"}));
    // A movie given itself goes into --out as it is.
    EXPECT_EQ(OutputFolderOf({"/m/clip.avi", "", ""}, std::string("/out")), "/out");
}

TEST_F(MovieFoldersTest, ContentDecidesForNamesThatSayNothing) {
    EXPECT_TRUE(IsMovieFile(temp / "top/b/deeper/no extension"));
    EXPECT_FALSE(IsMovieFile(temp / "top/a/data.bin"));
    EXPECT_FALSE(IsMovieFile(temp / "top/notes.txt"));
    EXPECT_TRUE(IsMovieFile(temp / "top/b/broken.mp4")) << "by its name";
}

}  // namespace
}  // namespace testing_support
