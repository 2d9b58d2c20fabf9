// The output folders of a batch: each made ready once, before the first image goes into it, so
// that the earlier images it held are judged before this batch wrote any.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "batch/batch_options.h"

class OutputFolders {
public:
    enum class Outcome {
        Ready,
        CannotOpen,     // missing and not creatable, or not a folder
        EarlierImages,  // it holds images and neither --replace nor --keep was given
    };
    struct Answer {
        Outcome outcome = Outcome::Ready;
        std::string message;  // in the user's language, naming the folder; empty when ready
        int deletionFailures = 0;
    };

    // Folders for images of `extension` (without its dot), whose earlier images are dealt with
    // as `policy` says.
    OutputFolders(EarlierImages policy, std::string extension)
        : m_policy(policy), m_extension(std::move(extension)) {}

    // The first call for a folder makes it (one level, as the dialog does) and deals with its
    // earlier images as the policy says; later calls give the same answer without touching it.
    // Safe to call from several threads.
    Answer Prepare(const std::string& folder);

    // The key under which two spellings of one folder meet.
    static std::string Key(const std::string& folder);

    // Under --resume the files that a movie's completion record claims (its earlier export's)
    // are no earlier images: that movie deals with them itself.
    void PassOverRecordedFiles() { m_passOverRecorded = true; }

private:
    Answer PrepareOnce(const std::string& folder);

    EarlierImages m_policy;
    std::string m_extension;
    bool m_passOverRecorded = false;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
};
