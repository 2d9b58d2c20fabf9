// Popup menus built from a menu table; the chosen command goes to the owner.
#pragma once

#include <QPoint>
#include <functional>
#include <span>

class QWidget;

namespace platform {

inline constexpr int kSeparator = 0;

struct MenuItemTemplate {
    int commandId = kSeparator;  // kSeparator draws a separator line
    const char* text = "";       // UTF-8
    const char* shortcut = "";   // the key shown beside the text, as QKeySequence reads it
};

// Shows the menu with its top left corner at the screen point and returns when it closes;
// a chosen item is handed to onCommand with its command id. The items' texts are translated
// under `translationContext` when one is given.
void TrackPopupMenu(std::span<const MenuItemTemplate> items, QPoint screenPoint, QWidget* owner,
                    const std::function<void(int)>& onCommand,
                    const char* translationContext = nullptr);

}  // namespace platform

namespace platform {

// The window that owns the popup menu of the controls inside it: a right click on such a
// control asks its parent to show the menu at the click.
class ContextMenuOwner {
public:
    virtual ~ContextMenuOwner() = default;
    virtual void ShowContextMenu(QPoint screenPoint) = 0;
};

// Asks the parent of `control` to show its popup menu at a point of the control.
void ShowParentContextMenu(QWidget* control, QPoint clientPoint);

}  // namespace platform
