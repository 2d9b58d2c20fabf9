// Popup menus on QMenu.
#include "platform/popup_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace platform {

void TrackPopupMenu(std::span<const MenuItemTemplate> items, QPoint screenPoint, QWidget* owner,
                    const std::function<void(int)>& onCommand, const char* translationContext) {
    QMenu menu(owner);
    for (const MenuItemTemplate& item : items) {
        if (item.commandId == kSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action =
            menu.addAction(translationContext != nullptr
                               ? QCoreApplication::translate(translationContext, item.text)
                               : QString::fromUtf8(item.text));
        action->setData(item.commandId);
        if (*item.shortcut != '\0') {
            // Shown only: the owner handles its keys itself, whether the menu is open or not.
            action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
            action->setShortcutVisibleInContextMenu(true);
        }
    }
    const QAction* chosen = menu.exec(screenPoint);
    if (chosen != nullptr && onCommand) {
        onCommand(chosen->data().toInt());
    }
}

}  // namespace platform

namespace platform {

void ShowParentContextMenu(QWidget* control, QPoint clientPoint) {
    if (auto* owner = dynamic_cast<ContextMenuOwner*>(control->parentWidget())) {
        owner->ShowContextMenu(control->mapToGlobal(clientPoint));
    }
}

}  // namespace platform
