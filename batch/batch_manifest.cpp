// Writing a batch's manifest.
#include "batch/batch_manifest.h"

#include <QJsonArray>

#include "batch/json_progress.h"
#include "platform/whole_file.h"
#include "res/version.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QJsonValue Time(const QDateTime& time) {
    return time.isValid() ? QJsonValue(time.toUTC().toString(Qt::ISODateWithMs))
                          : QJsonValue(QJsonValue::Null);
}

double Seconds(const QDateTime& from, const QDateTime& to) {
    return from.isValid() && to.isValid() ? static_cast<double>(from.msecsTo(to)) / 1000.0 : 0.0;
}

QJsonObject MovieJson(const ManifestMovie& movie) {
    const MovieSummary& summary = movie.summary;
    QJsonArray images;
    for (const ListedFrame& frame : summary.written) {
        images.append(QJsonObject{{QStringLiteral("file"), Text(frame.file)},
                                  {QStringLiteral("frame"), frame.index},
                                  {QStringLiteral("time"), frame.seconds},
                                  {QStringLiteral("keyframe"), frame.keyframe}});
    }
    QJsonArray unreadable;
    for (const int index : summary.unreadable.indices) {
        unreadable.append(index);
    }
    return {
        {QStringLiteral("movie"), Text(summary.movie)},
        {QStringLiteral("folder"), Text(summary.folder)},
        {QStringLiteral("status"), QString::fromLatin1(StatusName(summary.status))},
        {QStringLiteral("exit"), movie.exitStatus},
        {QStringLiteral("settings"), movie.settings},
        {QStringLiteral("imageCount"), summary.images},
        {QStringLiteral("images"), images},
        {QStringLiteral("framesRead"), summary.walked},
        {QStringLiteral("unreadable"),
         QJsonObject{{QStringLiteral("count"), summary.unreadable.count},
                     {QStringLiteral("frames"), unreadable}}},
        {QStringLiteral("timings"),
         QJsonObject{{QStringLiteral("started"), Time(movie.started)},
                     {QStringLiteral("ended"), Time(movie.ended)},
                     {QStringLiteral("seconds"), Seconds(movie.started, movie.ended)},
                     {QStringLiteral("walkSeconds"), summary.seconds},
                     {QStringLiteral("fps"),
                      summary.seconds > 0.0 ? summary.walked / summary.seconds : 0.0}}},
    };
}

}  // namespace

QJsonDocument ManifestDocument(const BatchManifest& manifest) {
    QJsonArray movies;
    for (const ManifestMovie& movie : manifest.movies) {
        movies.append(MovieJson(movie));
    }
    QJsonArray problems;
    for (const std::string& problem : manifest.problems) {
        problems.append(Text(problem));
    }
    const QJsonObject statuses{
        {QStringLiteral("0"), QStringLiteral("every image of every movie was written (already "
                                             "written ones under --resume included)")},
        {QStringLiteral("1"), QStringLiteral("a movie did not open, was skipped, or an image, "
                                             "its folder, the frame list or the manifest could "
                                             "not be written; with --strict also a frame that "
                                             "could not be read")},
        {QStringLiteral("2"), QStringLiteral("a usage error; nothing was exported")},
        {QStringLiteral("130"), QStringLiteral("interrupted by Ctrl-C (143 for a termination "
                                               "request); the images written are whole")},
    };
    return QJsonDocument(QJsonObject{
        {QStringLiteral("program"), QStringLiteral("Stillpick " STILLPICK_VERSION)},
        {QStringLiteral("started"), Time(manifest.started)},
        {QStringLiteral("ended"), Time(manifest.ended)},
        {QStringLiteral("seconds"), Seconds(manifest.started, manifest.ended)},
        {QStringLiteral("exit"), manifest.exitStatus},
        {QStringLiteral("interrupted"), manifest.interrupted},
        {QStringLiteral("exitStatuses"), statuses},
        {QStringLiteral("problems"), problems},
        {QStringLiteral("movies"), movies},
    });
}

std::optional<platform::WriteFailure> WriteManifest(const std::string& path,
                                                    const BatchManifest& manifest) {
    const QByteArray text = ManifestDocument(manifest).toJson(QJsonDocument::Indented);
    return platform::WriteFileWhole(path, text.constData(), static_cast<std::size_t>(text.size()));
}
