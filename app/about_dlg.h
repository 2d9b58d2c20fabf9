// The About box.
#pragma once

#include "platform/dialog_base.h"

class CAboutDlg : public platform::DialogBase {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    // Runs the base class's initialisation first, then fills the version line.
    bool OnInitDialog() override;
};
