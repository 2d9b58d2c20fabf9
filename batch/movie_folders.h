// The movies of the command line's arguments: a movie given as it is, a folder as the movies in
// it (found by their content, subfolders too on request) in a stable order, and where each
// movie's images go.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A movie to export, and the folder argument it was found in.
struct MovieInput {
    std::string movie;  // its path: as given, or the folder's path joined with its own
    // The folder argument it was found in, "" for a movie given itself.
    std::string root;
    // Its folder below `root` ("" at the top level, else "a/b"), kept under --out.
    std::string relativeFolder;
};

// What the arguments name: the movies, and a message (Japanese) for each folder that could not
// be read or held no movie.
struct MovieArguments {
    std::vector<MovieInput> movies;
    std::vector<std::string> problems;
};

// The movies of `arguments` in their order: a file is taken as it is (a missing one too, so that
// its export says why it cannot be opened); a folder gives the movies of its own level, and of
// every level below with `recursive`, sorted by their paths, component by component. Hidden
// files and folders (a name starting with '.') and links to folders are passed over.
MovieArguments FindMovies(const std::vector<std::string>& arguments, bool recursive);

// Whether the file found in a folder is taken as a movie: when FFmpeg finds a picture stream
// in its content, whatever its name; or when its name ends in a movie's extension, so that a
// damaged movie is reported rather than passed over in silence.
bool IsMovieFile(const std::string& path);

// The folder a movie's images go into: beside it as the dialog proposes; under --out `out`
// itself for a movie given itself, and `out` joined with the movie's folder below its folder
// argument for a movie found in one, so that movies of one name in different folders never
// share a folder.
std::string OutputFolderOf(const MovieInput& input, const std::optional<std::string>& out);
