#include "app/remembered_choices.h"

#include <QSettings>
#include <algorithm>
#include <array>
#include <cmath>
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

QSettings Store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Stillpick"),
                     QStringLiteral("stillpick"));
}

}  // namespace

RememberedChoices LoadRememberedChoices() {
    RememberedChoices choices;
    QSettings store = Store();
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
    choices.movieFolder = store.value(QStringLiteral("movieFolder")).toString().toStdString();
    choices.windowGeometry = store.value(QStringLiteral("windowGeometry")).toByteArray();
    return choices;
}

void SaveRememberedChoices(const RememberedChoices& choices) {
    QSettings store = Store();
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
    store.setValue(QStringLiteral("imageEnlarge"), size.enlarge);
    store.setValue(QStringLiteral("namePattern"), QString::fromStdString(choices.namePattern));
    store.setValue(QStringLiteral("writeFrameList"), choices.writeFrameList);
    store.setValue(QStringLiteral("movieFolder"), QString::fromStdString(choices.movieFolder));
    store.setValue(QStringLiteral("windowGeometry"), choices.windowGeometry);
}
