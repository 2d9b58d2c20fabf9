// The look the program's dialogs were drawn for: the classic Windows style and the dialog font.
#pragma once

namespace platform {

// Sets the style and the font substitution, before the first widget exists.
void UseClassicLook();

}  // namespace platform
