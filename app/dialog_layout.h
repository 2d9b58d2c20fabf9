// Where the main dialog's controls go for a client size: the view, the bar and the path edits
// stretch, the bottom rows follow the bottom edge, and a window narrower than the template's
// draws its rows closer together before any text has to be condensed.
#pragma once

#include <QRect>
#include <QSize>
#include <map>
#include <span>
#include <vector>

struct ControlPlacement {
    int id;
    QRect rect;  // client pixels; width and height may be zero or negative
    bool repaint;
};

// A control of a row at its place in a window wide enough, and the narrowest width at which its
// text still shows whole.
struct RowItem {
    int id;
    QRect natural;
    int minWidth = 0;
    // Widened to minWidth where its text is wider; else its caption is condensed to fit.
    bool growsToText = false;
};

// The smallest gap the fitting leaves between two controls of a row, and the margin it keeps
// to the window's right edge.
inline constexpr int kRowMinGap = 4;
inline constexpr int kRowRightMargin = 13;

// The items, left to right, moved so that the last ends at or before `right`: they stay where
// they are when they fit (an item that grows to its text widened to it, pushing the rest
// along); else the room beyond each text (a width above its minimum) and beyond kRowMinGap
// between neighbours gives way, all in proportion, the first item's left edge staying; only
// when that is not enough are the minimum widths shrunk too, in proportion.
std::vector<QRect> FitRow(std::span<const RowItem> items, int right);

// What the layout needs to know of the controls besides the client size: the narrowest widths
// of the texts (by control id; a control missing has none), and the controls of the interval
// row at their template places (the fitting moves them only when the window is too narrow).
struct DialogLayoutNeeds {
    std::map<int, int> minWidths;
    std::vector<RowItem> intervalRow;
};

// The least client size at which every row shows its texts whole and the view keeps some room.
QSize MainDialogLeastSize(const DialogLayoutNeeds& needs);

// In the order the controls are moved: view, bottom buttons, bar and frame buttons, path row,
// then the interval row.
std::vector<ControlPlacement> MainDialogLayout(int width, int height,
                                               const DialogLayoutNeeds& needs = {});
