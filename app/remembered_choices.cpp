#include "app/remembered_choices.h"

#include <QSettings>
#include <cmath>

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
    choices.movieFolder = store.value(QStringLiteral("movieFolder")).toString().toStdString();
    choices.windowGeometry = store.value(QStringLiteral("windowGeometry")).toByteArray();
    return choices;
}

void SaveRememberedChoices(const RememberedChoices& choices) {
    QSettings store = Store();
    store.setValue(QStringLiteral("interval"), choices.interval);
    store.setValue(QStringLiteral("intervalInSeconds"), choices.intervalInSeconds);
    store.setValue(QStringLiteral("fastMode"), choices.fastMode);
    store.setValue(QStringLiteral("movieFolder"), QString::fromStdString(choices.movieFolder));
    store.setValue(QStringLiteral("windowGeometry"), choices.windowGeometry);
}
