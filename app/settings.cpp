// Reading the settings file into the image extension when the dialog starts.
#include "app/settings.h"

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "batch/settings_message.h"
#include "images/image_files.h"
#include "images/settings_file.h"
#include "platform/prompts.h"

void CStillpickDlg::ReadSettings() {
    const std::string path = SettingsFilePath();
    const ImageExtensionSetting setting = ReadImageExtension(path);
    g_imageExt = setting.extension;
    if (const std::string text = SettingsProblemText(setting, path); !text.empty()) {
        platform::AfxMessageBox(this, text);
    }
}
