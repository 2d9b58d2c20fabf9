// Where the stretching and following controls of the main dialog go for a client size.
#pragma once

#include <QRect>
#include <vector>

struct ControlPlacement {
    int id;
    QRect rect;  // client pixels; width and height may be zero or negative
    bool repaint;
};

// In the order the controls are moved: view, bottom buttons, bar and frame buttons, path row.
std::vector<ControlPlacement> MainDialogLayout(int width, int height);
