// Setting the image choices through the real image settings window.
#include "tests/support/settings_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "app/image_settings_dlg.h"
#include "app/stillpick_dlg.h"

namespace testing_support {

bool ChooseImageSettings(CStillpickDlg& dialog,
                         const std::function<void(CImageSettingsDlg&)>& choose, bool* closed) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<CImageSettingsDlg*>(QApplication::activeModalWidget());
        if (window == nullptr) {
            return;
        }
        poll.stop();
        seen = true;
        choose(*window);
        window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        if (closed != nullptr) {
            *closed = !window->isVisible();
        }
        if (window->isVisible()) {
            window->reject();
        }
    });
    poll.start(1);
    // Out of any text field, where the key would edit the text.
    dialog.m_bar.setFocus();
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(dialog.HandleFrameKey(key));
    return seen;
}

}  // namespace testing_support
