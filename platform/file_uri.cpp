// Turning file:// URIs into local paths.
#include "platform/file_uri.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/path_text.h"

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
    // The name's own bytes, percent-encoded or not, whether or not they are UTF-8.
    const QByteArray path =
        QByteArray::fromPercentEncoding(local.path(QUrl::FullyEncoded).toLatin1());
    return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

std::string LocalPathFromArgument(const QString& argument) {
    // "scheme://…", or "file:/…" as some launchers write it; "./a:b.mp4" stays a path.
    static const QRegularExpression uri(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+://|file:/)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (uri.match(argument).hasMatch()) {
        return LocalPathFromUrl(QUrl(argument, QUrl::StrictMode));
    }
    return PathBytes(argument);
}

}  // namespace platform
