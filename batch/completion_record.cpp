// Reading and writing a movie's completion record.
#include "batch/completion_record.h"

#include <signal.h>
#include <sys/stat.h>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cerrno>
#include <filesystem>
#include <set>

#include "images/image_files.h"
#include "platform/whole_file.h"
#include "res/version.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKind = "stillpick-completion";
constexpr const char* kRecordSuffix = ".stillpick";
// A record is a few lines per image; anything much larger is no record of ours.
constexpr qint64 kMaxRecordBytes = 64LL << 20;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString SizeText(const ImageSize& size) {
    switch (size.mode) {
        case ImageSize::Mode::AsStored:
            return QStringLiteral("as stored");
        case ImageSize::Mode::Half:
            return QStringLiteral("half");
        case ImageSize::Mode::FitWithin:
            return QStringLiteral("within %1x%2").arg(size.width).arg(size.height);
        case ImageSize::Mode::Width:
            return QStringLiteral("width %1").arg(size.width);
    }
    return {};
}

QString PickText(const FramePick& pick) {
    switch (pick.mode) {
        case FramePick::Mode::Interval:
            return QStringLiteral("interval");
        case FramePick::Mode::Sharpest:
            return QStringLiteral("sharpest");
        case FramePick::Mode::Shots:
            return QStringLiteral("shots=%1").arg(pick.shotThreshold, 0, 'g', 17);
        case FramePick::Mode::Distinct:
            return QStringLiteral("distinct=%1").arg(pick.distinctDistance);
    }
    return {};
}

template <typename T>
QJsonValue Optional(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

long long FileBytes(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : -1;
}

// The file names a names pattern gives for `movie` in `extension`, as a pattern to match.
QRegularExpression NamesOf(const QString& pattern, const std::string& movie,
                           const QString& extension) {
    static const QRegularExpression field(QStringLiteral("\\{(name|frame(?::0[1-9])?|time)\\}"));
    QString expression = QStringLiteral("^");
    qsizetype at = 0;
    for (auto it = field.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        expression += QRegularExpression::escape(pattern.mid(at, match.capturedStart() - at));
        const QString name = match.captured(1);
        expression += name == QStringLiteral("name") ? QRegularExpression::escape(Text(movie))
                      : name == QStringLiteral("time")
                          ? QStringLiteral("[0-9]{2,}-[0-9]{2}-[0-9]{2}\\.[0-9]{3}")
                          : QStringLiteral("[0-9]+");
        at = match.capturedEnd();
    }
    expression += QRegularExpression::escape(pattern.mid(at)) + QStringLiteral("\\.") +
                  QRegularExpression::escape(extension) + QStringLiteral("$");
    return QRegularExpression(expression);
}

QJsonObject FrameJson(const ListedFrame& frame) {
    return {{QStringLiteral("file"), Text(frame.file)},
            {QStringLiteral("frame"), frame.index},
            {QStringLiteral("time"), frame.seconds},
            {QStringLiteral("keyframe"), frame.keyframe}};
}

}  // namespace

QJsonObject MovieSettings(const BatchOptions& options, const std::string& extension,
                          const std::string& movie) {
    struct stat status {};
    const bool found = ::stat(movie.c_str(), &status) == 0;
    const QJsonObject file{
        {QStringLiteral("name"), Text(fs::path(movie).filename().string())},
        {QStringLiteral("bytes"), found ? static_cast<qint64>(status.st_size) : -1},
        {QStringLiteral("modified"),
         found ? QString::number(static_cast<long long>(status.st_mtim.tv_sec)) + "." +
                     QString::number(status.st_mtim.tv_nsec).rightJustified(9, '0')
               : QString()}};
    const std::optional<int> every = options.everyFrames || options.everySeconds
                                         ? options.everyFrames
                                         : std::optional<int>(kDefaultIntervalFrames);
    QJsonObject settings{
        {QStringLiteral("program"), QStringLiteral("Stillpick " STILLPICK_VERSION)},
        {QStringLiteral("movie"), file},
        {QStringLiteral("every"), Optional(every)},
        {QStringLiteral("everySeconds"), Optional(options.everySeconds)},
        {QStringLiteral("from"), options.fromFrame.value_or(0)},
        {QStringLiteral("to"), Optional(options.toFrame)},
        {QStringLiteral("fast"), options.fastMode},
        {QStringLiteral("format"), Text(extension)},
        {QStringLiteral("quality"), options.encoding.quality},
        {QStringLiteral("size"), SizeText(options.encoding.size)},
        {QStringLiteral("names"), Text(options.names.Text())},
        {QStringLiteral("list"), options.listFrames},
        {QStringLiteral("pick"), PickText(options.pick)}};
    // Named only when given, so that the records of runs without them stay as they were.
    if (options.fromSeconds) {
        settings.insert(QStringLiteral("fromSeconds"), *options.fromSeconds);
    }
    if (options.toSeconds) {
        settings.insert(QStringLiteral("toSeconds"), *options.toSeconds);
    }
    if (options.count) {
        settings.insert(QStringLiteral("count"), *options.count);
    }
    if (!options.at.empty()) {
        QJsonArray at;
        for (const MoviePlace& place : options.at) {
            at.push_back(place.kind == MoviePlace::Kind::Frame
                             ? QJsonValue(place.frame)
                             : QJsonValue(QString::number(place.seconds, 'g', 17) + "s"));
        }
        settings.insert(QStringLiteral("at"), at);
    }
    if (options.keyframes) {
        settings.insert(QStringLiteral("keyframes"), true);
    }
    return settings;
}

std::string SettingsDigest(const QJsonObject& settings) {
    return QCryptographicHash::hash(QJsonDocument(settings).toJson(QJsonDocument::Compact),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string CompletionRecordPath(const std::string& folder, const std::string& movie) {
    const std::string name = SplitMovieName(movie);
    return folder + "/." + FitNamePart(name, std::string(".") + kRecordSuffix) + kRecordSuffix;
}

std::string CompletionRecordText(const CompletionRecord& record) {
    QJsonArray images;
    for (const CompletionRecord::Image& image : record.images) {
        QJsonObject entry = FrameJson(image.frame);
        entry[QStringLiteral("bytes")] = static_cast<qint64>(image.bytes);
        images.append(entry);
    }
    QJsonArray unreadable;
    for (const int index : record.unreadable.indices) {
        unreadable.append(index);
    }
    QJsonObject object{{QStringLiteral("kind"), QString::fromLatin1(kKind)},
                       {QStringLiteral("state"), record.state == CompletionRecord::State::Done
                                                     ? QStringLiteral("done")
                                                     : QStringLiteral("started")},
                       {QStringLiteral("digest"), Text(record.digest)},
                       {QStringLiteral("settings"), record.settings}};
    if (record.state == CompletionRecord::State::Done) {
        object[QStringLiteral("images")] = images;
        object[QStringLiteral("list")] = Text(record.list);
        object[QStringLiteral("listBytes")] = static_cast<qint64>(record.listBytes);
        object[QStringLiteral("unreadable")] =
            QJsonObject{{QStringLiteral("count"), record.unreadable.count},
                        {QStringLiteral("frames"), unreadable}};
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<CompletionRecord> ReadCompletionRecord(const std::string& path) {
    QFile file(Text(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || object.value("kind").toString() != kKind) {
        return std::nullopt;
    }
    CompletionRecord record;
    const QString state = object.value("state").toString();
    if (state != "done" && state != "started") {
        return std::nullopt;
    }
    record.state =
        state == "done" ? CompletionRecord::State::Done : CompletionRecord::State::Started;
    record.settings = object.value("settings").toObject();
    record.digest = object.value("digest").toString().toStdString();
    for (const QJsonValue value : object.value("images").toArray()) {
        const QJsonObject image = value.toObject();
        CompletionRecord::Image entry;
        entry.frame.file = image.value("file").toString().toStdString();
        entry.frame.index = image.value("frame").toInt();
        entry.frame.seconds = image.value("time").toDouble();
        entry.frame.keyframe = image.value("keyframe").toBool();
        entry.bytes = image.value("bytes").toInteger(-1);
        record.images.push_back(std::move(entry));
    }
    record.list = object.value("list").toString().toStdString();
    record.listBytes = object.value("listBytes").toInteger(0);
    const QJsonObject unreadable = object.value("unreadable").toObject();
    record.unreadable.count = unreadable.value("count").toInt();
    for (const QJsonValue value : unreadable.value("frames").toArray()) {
        record.unreadable.indices.push_back(value.toInt());
    }
    return record;
}

std::optional<platform::WriteFailure> WriteCompletionRecord(const std::string& path,
                                                            const CompletionRecord& record) {
    const std::string text = CompletionRecordText(record);
    return platform::WriteFileWhole(path, text.data(), text.size());
}

CompletionRecord DoneRecord(const QJsonObject& settings, const std::string& folder,
                            const std::vector<ListedFrame>& frames, const std::string& list,
                            const UnreadableFrames& unreadable) {
    CompletionRecord record;
    record.state = CompletionRecord::State::Done;
    record.settings = settings;
    record.digest = SettingsDigest(settings);
    for (const ListedFrame& frame : frames) {
        record.images.push_back({frame, FileBytes(folder + "/" + frame.file)});
    }
    record.list = list;
    record.listBytes = list.empty() ? 0 : FileBytes(folder + "/" + list);
    record.unreadable = unreadable;
    return record;
}

bool IsComplete(const CompletionRecord& record, const std::string& digest,
                const std::string& folder) {
    if (record.state != CompletionRecord::State::Done || record.digest != digest ||
        record.digest != SettingsDigest(record.settings)) {
        return false;
    }
    for (const CompletionRecord::Image& image : record.images) {
        if (image.frame.file.empty() || FileBytes(folder + "/" + image.frame.file) != image.bytes) {
            return false;
        }
    }
    return record.list.empty() || FileBytes(folder + "/" + record.list) == record.listBytes;
}

std::vector<std::string> ClaimedFiles(const CompletionRecord& record, const std::string& folder,
                                      const std::string& movie) {
    const std::string name = SplitMovieName(movie);
    const QRegularExpression names = NamesOf(record.settings.value("names").toString(), name,
                                             record.settings.value("format").toString());
    std::set<std::string> claimed;
    for (const CompletionRecord::Image& image : record.images) {
        if (!image.frame.file.empty()) {
            claimed.insert(image.frame.file);
        }
    }
    if (!record.list.empty()) {
        claimed.insert(record.list);
    }
    const std::string list = FrameListPath("", name);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file == list || (names.isValid() && names.match(Text(file)).hasMatch())) {
            claimed.insert(file);
        }
    }
    std::vector<std::string> paths;
    for (const std::string& file : claimed) {
        std::error_code ignored;
        if (fs::is_regular_file(folder + "/" + file, ignored)) {
            paths.push_back(folder + "/" + file);
        }
    }
    return paths;
}

int ClearEarlierExport(const CompletionRecord& record, const std::string& folder,
                       const std::string& movie) {
    int failures = 0;
    for (const std::string& path : ClaimedFiles(record, folder, movie)) {
        std::error_code error;
        if (!fs::remove(path, error) && error) {
            ++failures;
        }
    }
    // The record last: while a file it claims is left, it still claims it.
    std::error_code error;
    if (failures == 0 && !fs::remove(CompletionRecordPath(folder, movie), error) && error) {
        ++failures;
    }
    return failures;
}

void ClearAbandonedTemporaries(const std::string& folder) {
    static const QRegularExpression temporary(
        QStringLiteral("^\\.stillpick-([0-9]+)-[0-9]+\\.part$"));
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const QRegularExpressionMatch match =
            temporary.match(Text(entry.path().filename().string()));
        if (!match.hasMatch()) {
            continue;
        }
        bool parsed = false;
        const long process = match.captured(1).toLong(&parsed);
        // A process that does not answer, not even "not yours", is gone.
        if (parsed && process > 0 && ::kill(static_cast<pid_t>(process), 0) != 0 &&
            errno == ESRCH) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

std::vector<std::string> FilesOfRecords(const std::string& folder) {
    static const QRegularExpression recordName(QStringLiteral("^\\..+\\.stillpick$"));
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (!recordName.match(Text(entry.path().filename().string())).hasMatch()) {
            continue;
        }
        const std::optional<CompletionRecord> record = ReadCompletionRecord(path);
        if (!record) {
            continue;
        }
        files.push_back(folder + "/" + entry.path().filename().string());
        const std::string movie =
            record->settings.value("movie").toObject().value("name").toString().toStdString();
        for (std::string& file : ClaimedFiles(*record, folder, movie)) {
            files.push_back(std::move(file));
        }
    }
    return files;
}
