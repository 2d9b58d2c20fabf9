// The right-button behaviour that the frame view and the timeline bar share: a right press
// opens the dialog's popup menu at the cursor.
#pragma once

class QContextMenuEvent;
class QMouseEvent;
class QWidget;

class RightClickMenu {
public:
    // True when the press was the right button and the menu has been shown (and closed).
    bool OnMousePress(QWidget* control, QMouseEvent* event);
    // The context-menu event that the platform sends after a right press opens no second
    // menu; one that comes alone (a keyboard, a test) opens it.
    void OnContextMenu(QWidget* control, QContextMenuEvent* event);

private:
    bool m_shownByPress = false;
};
