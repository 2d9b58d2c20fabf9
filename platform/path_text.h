// File names are bytes on Linux, not always UTF-8: a text form of them that Qt's strings carry
// through unchanged (a command line's parser included) and gives the same bytes back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// `bytes` as text: UTF-8 where they are, and each byte that is not as the lone surrogate
// U+DC80 + byte, which no UTF-8 text holds.
QString PathText(std::string_view bytes);

// The bytes of a text made by PathText (or typed): each lone surrogate U+DC80–U+DCFF back to its
// byte, the rest in UTF-8.
std::string PathBytes(const QString& text);

// The bytes of a path that a widget shows as text (Qt's file dialog: U+FFFD for each byte of a
// name that is not UTF-8): each name with a replacement character is looked up among the names
// of its folder, and the one name that shows as it does gives its bytes. Where none does, or
// several, or nothing is replaced, the text's UTF-8.
std::string PathOnDisk(const QString& shown);

}  // namespace platform
