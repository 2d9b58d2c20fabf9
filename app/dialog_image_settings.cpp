// The image settings window, opened from the main dialog.
#include "app/app_globals.h"
#include "app/image_settings_dlg.h"
#include "app/stillpick_dlg.h"

void CStillpickDlg::OnImageSettings() {
    ImageSettings now{m_imageFormat, m_imageEncoding, m_namePattern, m_writeFrameList,
                      m_frameChoice};
    CImageSettingsDlg settings(now, m_settingsFileExtension, this,
                               QSize(g_capture.FrameWidth(), g_capture.FrameHeight()));
    if (settings.exec() != QDialog::Accepted) {
        return;
    }
    const ImageSettings chosen = settings.Settings();
    // A run takes them at its start: one in progress goes on as it began.
    SetImageFormat(chosen.format);
    const bool otherPictures = !(chosen.encoding.picture == m_imageEncoding.picture);
    m_imageEncoding = chosen.encoding;
    if (otherPictures && g_capture.IsOpened() && !g_exporting) {
        // The preview shows the frame as the images will be: made again with the new choice.
        m_preview.SetPictureOptions(m_imageEncoding.picture);
        m_preview.Request(m_bar.m_curFrame, PreviewPrecision::Exact);
    }
    m_namePattern = chosen.namePattern;
    m_writeFrameList = chosen.writeFrameList;
    SetFrameChoice(chosen.frameChoice);
}
