// Turning file:// URIs into local paths.
#include "platform/file_uri.h"

#include <QFile>
#include <QRegularExpression>

namespace platform {

std::string LocalPathFromUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return {};
    }
    QUrl local = url;
    // Some file managers write file://localhost/...; Qt would turn the host into a network share.
    if (local.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        local.setHost(QString());
    }
    if (!local.host().isEmpty()) {
        return {};
    }
    // The file system's own encoding of the name, not a guess at it.
    return QFile::encodeName(local.toLocalFile()).toStdString();
}

std::string LocalPathFromArgument(const QString& argument) {
    // "scheme://…", or "file:/…" as some launchers write it; "./a:b.mp4" stays a path.
    static const QRegularExpression uri(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+://|file:/)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (uri.match(argument).hasMatch()) {
        return LocalPathFromUrl(QUrl(argument, QUrl::StrictMode));
    }
    return QFile::encodeName(argument).toStdString();
}

}  // namespace platform
