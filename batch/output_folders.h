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
        std::string message;  // Japanese, naming the folder; empty when ready
        int deletionFailures = 0;
    };

    explicit OutputFolders(EarlierImages policy) : m_policy(policy) {}

    // The first call for a folder makes it (one level, as the dialog does) and deals with its
    // earlier images as the policy says; later calls give the same answer without touching it.
    // Safe to call from several threads.
    Answer Prepare(const std::string& folder);

    // The key under which two spellings of one folder meet.
    static std::string Key(const std::string& folder);

private:
    Answer PrepareOnce(const std::string& folder);

    EarlierImages m_policy;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
};
