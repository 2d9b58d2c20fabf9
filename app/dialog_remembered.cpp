// The choices the window keeps from one start to the next.
#include "app/stillpick_dlg.h"
#include "platform/prompts.h"

void CStillpickDlg::ApplyRememberedChoices(const RememberedChoices& choices) {
    m_interval = choices.interval;
    m_intervalInSeconds = choices.intervalInSeconds;
    m_fastMode = choices.fastMode ? 1 : 0;
    SetFrameChoice(choices.frameChoice);
    SetImageFormat(choices.imageFormat);
    m_imageEncoding = choices.imageEncoding;
    m_namePattern = choices.namePattern;
    m_writeFrameList = choices.writeFrameList;
    m_lastChosenFolder = choices.movieFolder;
    ShowIntervalUnit();
    UpdateData(false);
    m_bar.SetStep(StepFrames());
    // Qt puts a window kept on a screen that is gone, or larger than the screen, back on it.
    if (!choices.windowGeometry.isEmpty()) {
        restoreGeometry(choices.windowGeometry);
    }
}

RememberedChoices CStillpickDlg::RememberedChoicesNow() const {
    RememberedChoices choices;
    choices.interval = m_interval;
    choices.intervalInSeconds = m_intervalInSeconds;
    choices.fastMode = m_fastMode != 0;
    choices.frameChoice = m_frameChoice;
    choices.imageFormat = m_imageFormat;
    choices.imageEncoding = m_imageEncoding;
    choices.namePattern = m_namePattern;
    choices.writeFrameList = m_writeFrameList;
    choices.movieFolder = m_lastChosenFolder;
    choices.windowGeometry = saveGeometry();
    return choices;
}

void CStillpickDlg::TellRememberedFile(const RememberedFile& file) {
    if (const std::string text = RememberedFileText(file); !text.empty()) {
        platform::AfxMessageBox(this, text);
    }
}
