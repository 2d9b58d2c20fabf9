// Dialog templates: a table of controls with their places in dialog units.
#pragma once

#include <span>

namespace platform {

enum class ControlKind { PushButton, DefaultPushButton, Label, Edit, Static, AutoCheckBox, Icon };

// Styles a template gives a control; combined as bit flags.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kStyleTabStop = 1u << 0,
    kStyleBorder = 1u << 1,
    kStyleAutoHScroll = 1u << 2,
    kStyleCenter = 1u << 3,
    kStyleNotify = 1u << 4,
    kStyleFlat = 1u << 5,
    kStyleNoPrefix = 1u << 6,
    kStyleTransparent = 1u << 7,
};

// A rectangle in dialog units: left, top, width, height.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

inline constexpr int kNoControlId = -1;

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::Label;
    const char* text = "";  // UTF-8
    DialogRect rect;
    unsigned styles = kStyleNone;
    const char* toolTip = "";  // UTF-8; what the control does
};

struct DialogTemplate {
    int id = 0;
    const char* title = "";
    const char* fontFamily = "";
    int fontPointSize = 9;
    int width = 0;  // client size in dialog units
    int height = 0;
    bool centred = true;  // false: placed at the screen's top left corner
    bool resizable = false;
    bool minimizeMaximizeBoxes = false;
    bool acceptFiles = false;
    std::span<const ControlTemplate> controls;  // template order is tab order
    // The context under which the title and the controls' texts and tooltips are translated
    // (marked with QT_TRANSLATE_NOOP); none: shown as they are.
    const char* translationContext = nullptr;
};

}  // namespace platform
