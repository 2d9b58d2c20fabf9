// Reading the settings file into the image extension when the dialog starts.
#include "app/settings.h"

#include "app/app_globals.h"
#include "app/stillpick_dlg.h"

void CStillpickDlg::ReadSettings() {
    g_imageExt = ReadImageExtension(kSettingsFileName);
}
