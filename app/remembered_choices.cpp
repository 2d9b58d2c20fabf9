// The window's remembered choices, read from and written to their file through Qt's settings.
#include "app/remembered_choices.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>
#include <variant>

namespace {

// Larger than any interval a movie can use, so that a hand-edited value cannot overflow the
// conversion into frames.
constexpr double kLargestInterval = 1e7;

// "true" or "false" as Qt writes them; anything else (a hand-edited "maybe") is no choice.
bool BoolChoice(const QSettings& store, const QString& key, bool fallback) {
    const QString text = store.value(key).toString();
    return text == QStringLiteral("true")    ? true
           : text == QStringLiteral("false") ? false
                                             : fallback;
}

// The words the sizes are kept under, in the order of ImageSize::Mode.
constexpr std::array<const char*, 4> kSizeWords = {"stored", "half", "fit", "width"};

int WholeNumber(const QSettings& store, const QString& key) {
    bool isNumber = false;
    const int value = store.value(key).toInt(&isNumber);
    return isNumber ? value : 0;
}

ImageSize SizeChoice(const QSettings& store) {
    const std::string word = store.value(QStringLiteral("imageSize")).toString().toStdString();
    const auto found = std::find(kSizeWords.begin(), kSizeWords.end(), word);
    if (found == kSizeWords.end()) {
        return {};
    }
    const auto mode = static_cast<ImageSize::Mode>(found - kSizeWords.begin());
    ImageSize size{mode, 0, 0};
    if (mode == ImageSize::Mode::FitWithin || mode == ImageSize::Mode::Width) {
        size.width = WholeNumber(store, QStringLiteral("imageWidth"));
    }
    if (mode == ImageSize::Mode::FitWithin) {
        size.height = WholeNumber(store, QStringLiteral("imageHeight"));
    }
    if (mode == ImageSize::Mode::Width) {
        size.enlarge = BoolChoice(store, QStringLiteral("imageEnlarge"), false);
    }
    return IsUsableSize(size) ? size : ImageSize{};
}

// Qt's settings over a private copy of the file's bytes: Qt never opens the file itself, which
// would wait on a named pipe for good and read a file of any size whole.
class StoreCopy {
public:
    explicit StoreCopy(const std::string& bytes) {
        if (m_copy.open()) {
            m_copy.write(bytes.data(), static_cast<qint64>(bytes.size()));
            m_copy.close();
        }
        m_store = std::make_unique<QSettings>(m_copy.fileName(), QSettings::IniFormat);
    }

    QSettings& Store() { return *m_store; }

    // The bytes Qt writes for the values set; none when it could not.
    std::optional<std::string> Written() {
        m_store->sync();
        QFile written(m_copy.fileName());
        if (m_store->status() != QSettings::NoError || !written.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QByteArray bytes = written.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

private:
    QTemporaryFile m_copy;  // outlives the settings written into it
    std::unique_ptr<QSettings> m_store;
};

}  // namespace

RememberedChoices LoadRememberedChoices(RememberedFile* file) {
    RememberedChoices choices;
    std::string bytes;
    const RememberedFile read = ReadRememberedFile(bytes);
    if (file != nullptr) {
        *file = read;
    }
    StoreCopy copy(bytes);
    QSettings& store = copy.Store();
    bool isNumber = false;
    const double interval = store.value(QStringLiteral("interval")).toDouble(&isNumber);
    if (isNumber && std::isfinite(interval) && interval > 0 && interval <= kLargestInterval) {
        choices.interval = interval;
    }
    choices.intervalInSeconds = BoolChoice(store, QStringLiteral("intervalInSeconds"), false);
    choices.fastMode = BoolChoice(store, QStringLiteral("fastMode"), true);
    if (const std::optional<FrameChoice::Mode> mode = FrameChoiceModeNamed(
            store.value(QStringLiteral("frameChoice")).toString().toStdString())) {
        choices.frameChoice.mode = *mode;
    }
    const int count = WholeNumber(store, QStringLiteral("frameChoiceCount"));
    if (count >= 1 && count <= FrameChoice::kMaxCount) {
        choices.frameChoice.count = count;
    }
    const std::optional<ImageFormat> format =
        FormatOfExtension(store.value(QStringLiteral("imageFormat")).toString().toStdString());
    if (format && CanWriteFormat(*format)) {
        choices.imageFormat = *format;
    }
    const int quality = WholeNumber(store, QStringLiteral("imageQuality"));
    if (IsUsableQuality(quality)) {
        choices.imageEncoding.quality = quality;
    }
    choices.imageEncoding.size = SizeChoice(store);
    const std::string pattern = store.value(QStringLiteral("namePattern")).toString().toStdString();
    if (std::holds_alternative<NamePattern>(NamePattern::Parse(pattern))) {
        choices.namePattern = pattern;
    }
    choices.writeFrameList = BoolChoice(store, QStringLiteral("writeFrameList"), false);
    if (const std::optional<MetadataChoice> metadata = MetadataChoiceOfName(
            store.value(QStringLiteral("imageMetadata")).toString().toStdString())) {
        choices.imageEncoding.metadata = *metadata;
    }
    if (const std::optional<ToneMap> toneMap =
            ToneMapNamed(store.value(QStringLiteral("toneMap")).toString().toStdString())) {
        choices.imageEncoding.picture.toneMap = *toneMap;
    }
    if (WholeNumber(store, QStringLiteral("imageDepth")) == 16) {
        choices.imageEncoding.picture.depth = 16;
    }
    choices.movieFolder = store.value(QStringLiteral("movieFolder")).toString().toStdString();
    choices.windowGeometry = store.value(QStringLiteral("windowGeometry")).toByteArray();
    return choices;
}

RememberedFile SaveRememberedChoices(const RememberedChoices& choices) {
    // Read again, so that what another start kept beside these choices stays.
    std::string bytes;
    const RememberedFile read = ReadRememberedFile(bytes);
    if (!read.Writable()) {
        return read;
    }
    StoreCopy copy(bytes);
    QSettings& store = copy.Store();
    store.setValue(QStringLiteral("interval"), choices.interval);
    store.setValue(QStringLiteral("intervalInSeconds"), choices.intervalInSeconds);
    store.setValue(QStringLiteral("fastMode"), choices.fastMode);
    store.setValue(QStringLiteral("frameChoice"),
                   QString::fromLatin1(NameOf(choices.frameChoice.mode)));
    store.setValue(QStringLiteral("frameChoiceCount"), choices.frameChoice.count);
    store.setValue(QStringLiteral("imageFormat"),
                   QString::fromLatin1(ExtensionOf(choices.imageFormat)));
    store.setValue(QStringLiteral("imageQuality"), choices.imageEncoding.quality);
    const ImageSize& size = choices.imageEncoding.size;
    store.setValue(QStringLiteral("imageSize"),
                   QString::fromLatin1(kSizeWords[static_cast<std::size_t>(size.mode)]));
    store.setValue(QStringLiteral("imageWidth"), size.width);
    store.setValue(QStringLiteral("imageMetadata"),
                   QString::fromLatin1(NameOf(choices.imageEncoding.metadata)));
    store.setValue(QStringLiteral("imageHeight"), size.height);
    const std::string_view toneMap = ToneMapName(choices.imageEncoding.picture.toneMap);
    store.setValue(QStringLiteral("toneMap"),
                   QString::fromLatin1(toneMap.data(), static_cast<qsizetype>(toneMap.size())));
    store.setValue(QStringLiteral("imageDepth"), choices.imageEncoding.picture.depth > 8 ? 16 : 8);
    store.setValue(QStringLiteral("imageEnlarge"), size.enlarge);
    store.setValue(QStringLiteral("namePattern"), QString::fromStdString(choices.namePattern));
    store.setValue(QStringLiteral("writeFrameList"), choices.writeFrameList);
    store.setValue(QStringLiteral("movieFolder"), QString::fromStdString(choices.movieFolder));
    store.setValue(QStringLiteral("windowGeometry"), choices.windowGeometry);
    const std::optional<std::string> written = copy.Written();
    if (!written) {
        RememberedFile failed = read;
        failed.problem = RememberedFile::Problem::NotSaved;
        failed.error = EIO;
        return failed;
    }
    return WriteRememberedFile(read, *written);
}
