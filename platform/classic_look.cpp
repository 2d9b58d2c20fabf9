// The classic Windows style, and VL PGothic for the dialogs' Windows UI font.
#include "platform/classic_look.h"

#include <QApplication>
#include <QFont>

namespace platform {

void UseClassicLook() {
    // The dialogs ask for the Windows UI font; VL PGothic has its metrics and glyphs.
    QFont::insertSubstitution(QStringLiteral("MS UI Gothic"), QStringLiteral("VL PGothic"));
    // The classic look of the Windows controls the dialog was drawn for.
    QApplication::setStyle(QStringLiteral("Windows"));
}

}  // namespace platform
