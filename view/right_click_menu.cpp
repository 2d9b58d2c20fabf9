// Opening the parent's popup menu from a right click.
#include "view/right_click_menu.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/popup_menu.h"

bool RightClickMenu::OnMousePress(QWidget* control, QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        // A new gesture: a context-menu event after it is not the echo of a right press.
        m_shownByPress = false;
        return false;
    }
    event->accept();
    m_shownByPress = true;
    platform::ShowParentContextMenu(control, event->position().toPoint());
    return true;
}

void RightClickMenu::OnContextMenu(QWidget* control, QContextMenuEvent* event) {
    event->accept();
    if (m_shownByPress && event->reason() == QContextMenuEvent::Mouse) {
        m_shownByPress = false;
        return;
    }
    m_shownByPress = false;
    platform::ShowParentContextMenu(control, event->pos());
}
