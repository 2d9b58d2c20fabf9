// What the window remembers from one start of the program to the next, kept with Qt's settings
// in the user's configuration folder ($XDG_CONFIG_HOME/Stillpick/stillpick.ini).
#pragma once

#include <QByteArray>
#include <string>

#include "app/frame_choice.h"
#include "app/remembered_file.h"
#include "images/image_choices.h"
#include "images/name_pattern.h"

struct RememberedChoices {
    double interval = 60.0;
    bool intervalInSeconds = false;
    bool fastMode = true;
    ImageFormat imageFormat = ImageFormat::Jpeg;  // one that this build can write
    ImageEncoding imageEncoding;  // a usable quality and size, HDR's tone map, 8 or 16 bits
    std::string namePattern = NamePattern::kDefault;  // one that names images
    bool writeFrameList = false;
    FrameChoice frameChoice;    // which frames a run keeps
    std::string movieFolder;    // where the last movie came from; empty when none did
    QByteArray windowGeometry;  // as QWidget::saveGeometry gives it; empty when none was kept

    friend bool operator==(const RememberedChoices&, const RememberedChoices&) = default;
};

// The choices kept by the last start; the defaults for any that is missing or cannot be used (a
// file edited by hand, another version's), and for all where the file cannot be read (see
// RememberedFile), which `file` then tells.
RememberedChoices LoadRememberedChoices(RememberedFile* file = nullptr);
// Keeps the choices, with whatever else the file holds; what became of the file. A file that could
// not be read, or that is read-only, is left as it is.
RememberedFile SaveRememberedChoices(const RememberedChoices& choices);
