// The manifest of a batch (--manifest FILE): one JSON document, written whole at the end (a
// temporary name renamed onto the file), after an interrupt too. Per movie its settings, how it
// ended with the exit status it gives alone, its images with their frames' indices and times,
// the frames that could not be read and its timings; the exit statuses are told in it.
#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "batch/progress_text.h"
#include "platform/write_failure.h"

struct ManifestMovie {
    MovieSummary summary;
    QJsonObject settings;
    int exitStatus = 0;  // the status this movie alone gives
    QDateTime started;   // when it was taken up, and when it ended (UTC)
    QDateTime ended;
};

struct BatchManifest {
    std::vector<ManifestMovie> movies;
    std::vector<std::string> problems;  // arguments that gave no movie, with why
    int exitStatus = 0;
    bool interrupted = false;
    QDateTime started;
    QDateTime ended;
};

// The manifest as a JSON document.
QJsonDocument ManifestDocument(const BatchManifest& manifest);

// Writes the manifest whole or not at all.
std::optional<platform::WriteFailure> WriteManifest(const std::string& path,
                                                    const BatchManifest& manifest);
