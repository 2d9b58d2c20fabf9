// The application: framework set-up and the main dialog run modally.
#pragma once

#include <string>

class QApplication;
class QCoreApplication;
class CStillpickDlg;

class CStillpickApp {
public:
    // Runs the main dialog modally, with `moviePath` opened at start when it is not empty;
    // false, so that the process ends when it closes.
    bool InitInstance(const std::string& moviePath = {});

    // What every part of the program needs, with or without a window: FFmpeg's log, the C
    // number locale, names and version, the translators of the user's language (English, or
    // Japanese with Qt's own texts in Japanese). Called first thing in main, before a second
    // thread exists.
    static void SetUpCore(QCoreApplication& application);
    // What every window of the program needs before the first widget exists: the above, the
    // dialog font, the style and the icon.
    static void SetUpFramework(QApplication& application);
};

// A movie named at start opens as a path typed into the movie path edit and left does.
void OpenMovieAtStart(CStillpickDlg& dialog, const std::string& moviePath);

extern CStillpickApp theApp;
