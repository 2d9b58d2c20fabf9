// Local file paths from the file:// URIs that file managers hand over in drops and launches.
#pragma once

#include <QString>
#include <QUrl>
#include <string>

namespace platform {

// The local path a URI names, as a UTF-8 string of the file system: percent-encoded bytes are
// decoded, and a "localhost" host counts as this machine. Empty when the URI names no local
// file (another scheme, another host).
std::string LocalPathFromUrl(const QUrl& url);

// A command-line argument as a path: a file:// URI becomes its local path, anything else that
// is not a URI is taken as a path already, its bytes as PathText carried them. Empty for a URI
// that names no local file.
std::string LocalPathFromArgument(const QString& argument);

}  // namespace platform
