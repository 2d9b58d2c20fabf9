// The record of a movie's export kept in its output folder under --resume: written (whole, under
// a temporary name renamed onto its own) before the first image as "started", and after the
// images and the frame list as "done", naming the settings' digest and every file written. A
// later --resume skips a movie whose record is done with the same digest and whose files are all
// there, and clears what a started one claims before the movie is exported again.
#pragma once

#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "images/frame_list.h"
#include "platform/write_failure.h"
#include "walk/frame_walk.h"

// The settings that decide a movie's images, byte for byte: the program's version, the movie
// file (its name, size and time of change) and every option that changes what is written.
// `extension` is the images' kind as the batch takes it.
QJsonObject MovieSettings(const BatchOptions& options, const std::string& extension,
                          const std::string& movie);

// The settings' SHA-256 in hexadecimal, over their compact JSON (keys in order).
std::string SettingsDigest(const QJsonObject& settings);

struct CompletionRecord {
    enum class State { Started, Done };
    State state = State::Started;
    QJsonObject settings;  // as MovieSettings gives them
    std::string digest;    // SettingsDigest(settings)
    // Done: the images written, in the order kept, with their sizes in bytes.
    struct Image {
        ListedFrame frame;
        long long bytes = 0;
    };
    std::vector<Image> images;
    std::string list;  // the frame list's file name, "" without --list
    long long listBytes = 0;
    UnreadableFrames unreadable;
};

// The record's path for `movie` in `folder`: ".<movie name>.stillpick" there.
std::string CompletionRecordPath(const std::string& folder, const std::string& movie);

// The record as its file holds it; nothing when the file is missing or is no whole record.
std::optional<CompletionRecord> ReadCompletionRecord(const std::string& path);

// The record's text: JSON, indented, the same bytes for the same record.
std::string CompletionRecordText(const CompletionRecord& record);

// Writes the record whole or not at all.
std::optional<platform::WriteFailure> WriteCompletionRecord(const std::string& path,
                                                            const CompletionRecord& record);

// A done record for `frames` written into `folder` (the sizes read from the disk).
CompletionRecord DoneRecord(const QJsonObject& settings, const std::string& folder,
                            const std::vector<ListedFrame>& frames, const std::string& list,
                            const UnreadableFrames& unreadable);

// True when `record` is done, has `digest`, and every file it names is in `folder` at the size
// it names: the movie need not be exported again.
bool IsComplete(const CompletionRecord& record, const std::string& digest,
                const std::string& folder);

// The files of `folder` (as folder + "/" + name) that the record of `movie` claims: the images
// its names pattern can give for the movie in its kind, the frame list, and a done record's
// files.
std::vector<std::string> ClaimedFiles(const CompletionRecord& record, const std::string& folder,
                                      const std::string& movie);

// Deletes what an earlier export of `movie` left in `folder`, the claimed files first and the
// record last, so that the folder holds no file of it; returns how many could not be deleted.
int ClearEarlierExport(const CompletionRecord& record, const std::string& folder,
                       const std::string& movie);

// Deletes the temporary files that a write of a process no longer running left in `folder`
// (".stillpick-<process>-<n>.part"); a running process's are never touched.
void ClearAbandonedTemporaries(const std::string& folder);

// Every file of `folder` that a completion record there claims for its movie, and the records
// themselves: under --resume these are no earlier images.
std::vector<std::string> FilesOfRecords(const std::string& folder);
