// Linux names are bytes: the real executable given a movie, a folder of movies and an output
// folder whose names are not UTF-8 exports them under their own bytes, and names them in its
// messages with replacement characters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/test_movie.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::MovieRecipe;
using testing_support::TempFolder;

struct Outcome {
    int status = -1;
    std::string out;
};

// The executable started with these bytes as its arguments, exactly: a script's call of it.
Outcome Stillpick(std::vector<std::string> arguments, const fs::path& output) {
    arguments.insert(arguments.begin(), STILLPICK_EXECUTABLE);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child = 0;
    Outcome run;
    if (::posix_spawn(&child, STILLPICK_EXECUTABLE, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream in(output);
    run.out.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

TEST(FileNameBytes, AMovieAndFoldersWhoseNamesAreNotUtf8AreExported) {
    TempFolder temp;
    const fs::path folder = temp.Path() / "caf\xe9";
    fs::create_directory(folder);
    const fs::path movie = folder / "clip\xff.mp4";
    fs::rename(testing_support::WriteIndexedMovie(temp.Path(), "clip", MovieRecipe{.frames = 12}),
               movie);
    const fs::path out = temp.Path() / "stills\xfe";
    const Outcome named =
        Stillpick({"--export", "--every", "5", "--out", out.string(), movie.string()},
                  temp.Path() / "named.txt");
    EXPECT_EQ(named.status, 0) << named.out;
    for (const int index : {0, 5, 10}) {
        char image[32];
        std::snprintf(image, sizeof image, "clip\xff_%06d.jpg", index);
        EXPECT_EQ(testing_support::ReadImageFileIndex(out / image), index) << image;
    }
    EXPECT_NE(named.out.find("clip\uFFFD.mp4"), std::string::npos) << named.out;

    // The folder given: its movie found by its bytes, its images beside it.
    const Outcome listed =
        Stillpick({"--export", "--every", "5", folder.string()}, temp.Path() / "listed.txt");
    EXPECT_EQ(listed.status, 0) << listed.out;
    EXPECT_EQ(testing_support::ReadImageFileIndex(folder / "clip\xff_images/clip\xff_000005.jpg"),
              5);

    // A list of frames in a file of such a name.
    const fs::path times = folder / "frames\xe9.txt";
    std::ofstream(times) << "3\n11\n";
    const fs::path picked = temp.Path() / "picked\xfe";
    const Outcome listedFrames = Stillpick(
        {"--export", "--at-file", times.string(), "--out", picked.string(), movie.string()},
        temp.Path() / "picked.txt");
    EXPECT_EQ(listedFrames.status, 0) << listedFrames.out;
    EXPECT_EQ(testing_support::ReadImageFileIndex(picked / "clip\xff_000011.jpg"), 11);
}

}  // namespace
