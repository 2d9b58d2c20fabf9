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

}  // namespace platform
