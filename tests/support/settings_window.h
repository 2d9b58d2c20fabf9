// Setting the image choices as a user does: through the real image settings window.
#pragma once

#include <functional>

class CImageSettingsDlg;
class CStillpickDlg;

namespace testing_support {

// Opens the settings window with its key (the bar's menu entry runs the same command), lets
// `choose` set its controls as the user would, and presses OK. False when the window never came
// up; `closed` tells whether OK closed it (a window left open is cancelled).
bool ChooseImageSettings(CStillpickDlg& dialog,
                         const std::function<void(CImageSettingsDlg&)>& choose,
                         bool* closed = nullptr);

}  // namespace testing_support
