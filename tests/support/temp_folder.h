// A temporary folder that is removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs with the working directory changed, restoring it at scope end.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& path);
    ~WorkingDirectory();

private:
    std::filesystem::path m_previous;
};

// What a test puts under a name: a file with its content, or something that a reader must never
// wait on or read without end.
enum class FileKind {
    Regular,     // a file holding the content given
    NamedPipe,   // a pipe nobody writes to: opening it for reading waits for a writer
    LinkToZero,  // a symbolic link to /dev/zero, which never ends
};

// Makes `kind` at `path`; false when it cannot be made.
[[nodiscard]] bool MakeFile(const std::string& path, FileKind kind,
                            const std::string& content = "");

}  // namespace testing_support
