// The movie's size, rate, length and frame count in words.
#include "app/movie_info_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <cmath>

#include "walk/frame_clock.h"

double MovieSeconds(const MovieFacts& facts) {
    if (facts.times != nullptr && facts.times->Count() >= 2) {
        const std::vector<double>& seconds = facts.times->seconds;
        const double last = seconds.back();
        return last + (last - seconds[seconds.size() - 2]) - seconds.front();
    }
    return facts.fps > 0.0 ? facts.frames / facts.fps : 0.0;
}

std::string LengthText(double seconds) {
    const long long hundredths = std::llround(std::max(0.0, seconds) * 100.0);
    const long long wholeSeconds = hundredths / 100;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(wholeSeconds / 3600)
        .arg(wholeSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'))
        .toStdString();
}

std::string ColourText(const std::optional<ColourDescription>& colours) {
    if (!colours) {
        return {};
    }
    switch (colours->light) {
        case ColourLight::Pq:
            return QCoreApplication::translate("app", "HDR (PQ)").toStdString();
        case ColourLight::Hlg:
            return QCoreApplication::translate("app", "HDR (HLG)").toStdString();
        case ColourLight::Sdr:
            break;
    }
    if (!colours->matrixGuessed) {
        return {};
    }
    const QString matrix = colours->matrix == ColourMatrix::Bt601    ? QStringLiteral("BT.601")
                           : colours->matrix == ColourMatrix::Bt2020 ? QStringLiteral("BT.2020")
                                                                     : QStringLiteral("BT.709");
    return QCoreApplication::translate("app", "%1 (推定)",
                                       "a colour matrix guessed from the picture size, the movie "
                                       "stating none")
        .arg(matrix)
        .toStdString();
}

std::string MovieInfoText(const MovieFacts& facts) {
    QString rate;
    if (facts.times != nullptr && facts.times->Count() >= 2 && !EvenlySpaced(*facts.times)) {
        rate = QCoreApplication::translate("app", "可変 fps",
                                           "the frame rate of a movie whose frames are not "
                                           "evenly spaced");
    } else if (facts.fps > 0.0) {
        // Three decimals at most: 29.97, 23.976, 30.
        rate = QStringLiteral("%1 fps").arg(
            QString::number(facts.fps, 'f', 3)
                .remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
    }
    QString size = QStringLiteral("%1 × %2").arg(facts.width).arg(facts.height);
    if (!rate.isEmpty()) {
        size = QCoreApplication::translate("app", "%1　%2", "picture size, frame rate")
                   .arg(size, rate);
    }
    if (const std::string colour = ColourText(facts.colours); !colour.empty()) {
        size = QCoreApplication::translate("app", "%1　%2", "picture size, frame rate")
                   .arg(size, QString::fromStdString(colour));
    }
    const QString length =
        QCoreApplication::translate("app", "%1　%n フレーム", "length, frame count", facts.frames)
            .arg(QString::fromStdString(LengthText(MovieSeconds(facts))));
    return (size + QLatin1Char('\n') + length).toStdString();
}
