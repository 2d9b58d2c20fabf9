// File names' bytes through Qt's strings, the way Python's "surrogateescape" carries them.
#include "platform/path_text.h"

#include <dirent.h>

#include <QStringList>

namespace platform {

namespace {

constexpr char16_t kEscapedByte = 0xDC00;

// The length of the valid UTF-8 character that starts at `at`, or 0 when none does.
std::size_t CharacterLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's are no characters.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

}  // namespace

QString PathText(std::string_view bytes) {
    QString text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = CharacterLength(bytes, at);
        if (length == 0) {
            text.append(
                QChar(static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(bytes[at]))));
            ++at;
            continue;
        }
        text.append(QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length)));
        at += length;
    }
    return text;
}

std::string PathBytes(const QString& text) {
    std::string bytes;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > start) {
            bytes += text.mid(start, end - start).toStdString();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool pairedLow = i > 0 && text[i - 1].isHighSurrogate();
        if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF && !pairedLow) {
            flush(i);
            bytes += static_cast<char>(unit - kEscapedByte);
            start = i + 1;
        }
    }
    flush(text.size());
    return bytes;
}

std::string PathOnDisk(const QString& shown) {
    if (!shown.contains(QChar::ReplacementCharacter)) {
        return shown.toStdString();
    }
    const QStringList names = shown.split(QLatin1Char('/'));
    std::string path;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) {
            path += '/';
        }
        std::string name = names[i].toStdString();
        if (names[i].contains(QChar::ReplacementCharacter)) {
            DIR* folder = ::opendir(path.empty() ? "." : path.c_str());
            int found = 0;
            std::string match;
            for (const dirent* entry = folder != nullptr ? ::readdir(folder) : nullptr;
                 entry != nullptr; entry = ::readdir(folder)) {
                if (QString::fromUtf8(entry->d_name) == names[i]) {
                    match = entry->d_name;
                    ++found;
                }
            }
            if (folder != nullptr) {
                ::closedir(folder);
            }
            if (found == 1) {
                name = std::move(match);
            }
        }
        path += name;
    }
    return path;
}

}  // namespace platform
