// Reading the settings file into the image extension when the dialog starts.
#include "app/settings.h"

#include <filesystem>

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"
#include "images/image_files.h"
#include "images/settings_file.h"
#include "platform/prompts.h"
#include "texts/settings_message.h"

void CStillpickDlg::ReadSettings() {
    const std::string path = SettingsFilePath();
    const ImageExtensionSetting setting = ReadImageExtension(path);
    // Only a file that is there and gave its extension names the format; without one (or with
    // one that cannot be used, which the user is told) the window's choice does.
    std::error_code error;
    if (setting.problem == ImageExtensionSetting::Problem::None &&
        std::filesystem::exists(path, error)) {
        m_settingsFileExtension = setting.extension;
    } else {
        m_settingsFileExtension.reset();
    }
    SetImageFormat(m_imageFormat);
    // The message names what the window's choice (remembered from the last start) writes.
    if (const std::string text = SettingsProblemText(setting, path, g_imageExt); !text.empty()) {
        platform::AfxMessageBox(this, text);
    }
}

void CStillpickDlg::SetImageFormat(ImageFormat format) {
    m_imageFormat = format;
    g_imageExt = m_settingsFileExtension.value_or(ExtensionOf(format));
}
