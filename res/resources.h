// The dialog templates, the popup menu and the application icon.
#pragma once

#include <QIcon>
#include <span>

#include "platform/dialog_template.h"
#include "platform/popup_menu.h"
#include "res/resource.h"

// The context under which the dialogs' and the popup menu's texts are translated.
inline constexpr const char* kResTranslationContext = "res";

const platform::DialogTemplate& MainDialogTemplate();     // 102
const platform::DialogTemplate& AboutDialogTemplate();    // 100
std::span<const platform::MenuItemTemplate> PopupMenu();  // 131
QIcon ApplicationIcon();                                  // 128
