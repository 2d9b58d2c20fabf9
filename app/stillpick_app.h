// The application: framework set-up and the main dialog run modally.
#pragma once

class QApplication;

class CStillpickApp {
public:
    // Runs the main dialog modally; false, so that the process ends when it closes.
    bool InitInstance();

    // What every window of the program needs before the first widget exists: the dialog font,
    // the Japanese translation of Qt's standard buttons, the C number locale, names and icon.
    static void SetUpFramework(QApplication& application);
};

extern CStillpickApp theApp;
