// The main dialog's layout: the table of client pixels, and rows drawn together to fit.
#include "app/dialog_layout.h"

#include <QWidget>
#include <algorithm>
#include <numeric>

#include "app/stillpick_dlg.h"
#include "res/resource.h"

namespace {

// `amount` shared out in proportion to `weights` (whose sum is at least `amount`), in whole
// pixels that add up to it exactly.
std::vector<int> ShareOut(int amount, const std::vector<int>& weights) {
    const long long total = std::accumulate(weights.begin(), weights.end(), 0LL);
    std::vector<int> shares(weights.size(), 0);
    if (total <= 0 || amount <= 0) {
        return shares;
    }
    long long before = 0;
    int given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        before += weights[i];
        const int upTo = static_cast<int>((amount * before + total / 2) / total);
        shares[i] = upTo - given;
        given = upTo;
    }
    return shares;
}

// The bottom buttons keep their places while "終了" fits, the wide start button first giving
// up the room beyond its text when it does not.
template <typename MinWidth>
std::vector<RowItem> BottomRow(int H, const MinWidth& minWidth) {
    return {
        {IDC_EXPORT_ONE_FRAME, QRect(12, H - 38, 89, 28), minWidth(IDC_EXPORT_ONE_FRAME)},
        {IDC_START_EXPORT, QRect(106, H - 38, 326, 28), minWidth(IDC_START_EXPORT)},
        {IDC_ABORT_EXPORT, QRect(438, H - 38, 64, 28), minWidth(IDC_ABORT_EXPORT)},
        {IDC_OPEN_OUTPUT_FOLDER, QRect(528, H - 38, 192, 28), minWidth(IDC_OPEN_OUTPUT_FOLDER)},
        {IDOK, QRect(783, H - 38, 86, 28), minWidth(IDOK)},
    };
}

// The least client width at which FitRow leaves every text of the row whole.
int LeastRowWidth(std::span<const RowItem> items) {
    if (items.empty()) {
        return 0;
    }
    int right = items.front().natural.left();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RowItem& item = items[i];
        right += item.growsToText ? item.minWidth : std::min(item.natural.width(), item.minWidth);
        if (i > 0) {
            right += std::min(kRowMinGap, item.natural.left() - items[i - 1].natural.right() - 1);
        }
    }
    return right + kRowRightMargin;
}

// The rows above the view and below it take this much of the client height.
constexpr int kRowsAroundView = 170;
// Below this the preview would be a sliver between the top rows and the bottom ones.
constexpr int kLeastViewHeight = 90;
constexpr int kLeastClientWidth = 240;

}  // namespace

std::vector<QRect> FitRow(std::span<const RowItem> items, int right) {
    std::vector<QRect> rects;
    if (items.empty()) {
        return rects;
    }
    std::vector<int> widths;
    std::vector<int> gaps{0};  // gaps[i]: the room between item i - 1 and item i
    for (std::size_t i = 0; i < items.size(); ++i) {
        widths.push_back(items[i].growsToText
                             ? std::max(items[i].natural.width(), items[i].minWidth)
                             : items[i].natural.width());
        if (i > 0) {
            gaps.push_back(items[i].natural.left() - items[i - 1].natural.right() - 1);
        }
    }
    int excess = items.front().natural.left() - right;
    for (std::size_t i = 0; i < items.size(); ++i) {
        excess += gaps[i] + widths[i];
    }
    if (excess > 0) {
        // First what the texts and the gaps can spare, then the texts themselves.
        std::vector<int> spare;
        for (std::size_t i = 0; i < items.size(); ++i) {
            spare.push_back(std::max(0, widths[i] - items[i].minWidth));
            spare.push_back(i == 0 ? 0 : std::max(0, gaps[i] - kRowMinGap));
        }
        const int spareTotal = std::accumulate(spare.begin(), spare.end(), 0);
        const std::vector<int> taken = ShareOut(std::min(excess, spareTotal), spare);
        for (std::size_t i = 0; i < items.size(); ++i) {
            widths[i] -= taken[2 * i];
            gaps[i] -= taken[2 * i + 1];
        }
        excess -= std::min(excess, spareTotal);
        if (excess > 0) {
            std::vector<int> positive;
            for (const int width : widths) {
                positive.push_back(std::max(0, width));
            }
            const int widthTotal = std::accumulate(positive.begin(), positive.end(), 0);
            const std::vector<int> shrunk = ShareOut(std::min(excess, widthTotal), positive);
            for (std::size_t i = 0; i < items.size(); ++i) {
                widths[i] -= shrunk[i];
            }
        }
    }
    int x = items.front().natural.left();
    for (std::size_t i = 0; i < items.size(); ++i) {
        x += gaps[i];
        rects.emplace_back(x, items[i].natural.top(), widths[i], items[i].natural.height());
        x += widths[i];
    }
    return rects;
}

std::vector<ControlPlacement> MainDialogLayout(int W, int H, const DialogLayoutNeeds& needs) {
    const auto minWidth = [&](int id) {
        const auto found = needs.minWidths.find(id);
        return found == needs.minWidths.end() ? 0 : found->second;
    };
    const int right = W - kRowRightMargin;
    std::vector<ControlPlacement> placements{
        {IDC_VIEW, QRect(2, 94, W - 4, H - kRowsAroundView), true}};

    const std::vector<RowItem> bottom = BottomRow(H, minWidth);
    const std::vector<QRect> bottomRects = FitRow(bottom, right);
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        placements.push_back({bottom[i].id, bottomRects[i], false});
    }

    placements.insert(placements.end(),
                      {
                          {IDC_BAR, QRect(164, H - 69, W - 175, 25), false},
                          {IDC_STEP_BACK, QRect(13, H - 69, 27, 25), false},
                          {IDC_FRAME_BACK, QRect(43, H - 69, 27, 25), false},
                          {IDC_FRAME_FORWARD, QRect(97, H - 69, 27, 25), false},
                          {IDC_STEP_FORWARD, QRect(129, H - 69, 27, 25), false},
                          {IDC_MOVIE_PATH, QRect(131, 12, W - 192, 22), false},
                          {IDC_OUTPUT_FOLDER, QRect(131, 40, W - 192, 22), false},
                          {IDC_BROWSE_MOVIE, QRect(W - 56, 12, 43, 22), false},
                          {IDC_BROWSE_OUTPUT_FOLDER, QRect(W - 56, 40, 43, 22), false},
                      });

    const std::vector<QRect> rowRects = FitRow(needs.intervalRow, right);
    for (std::size_t i = 0; i < rowRects.size(); ++i) {
        placements.push_back({needs.intervalRow[i].id, rowRects[i], false});
    }
    return placements;
}

QSize MainDialogLeastSize(const DialogLayoutNeeds& needs) {
    const auto minWidth = [&](int id) {
        const auto found = needs.minWidths.find(id);
        return found == needs.minWidths.end() ? 0 : found->second;
    };
    const int width = std::max({kLeastClientWidth, LeastRowWidth(BottomRow(0, minWidth)),
                                LeastRowWidth(needs.intervalRow)});
    return {width, kRowsAroundView + kLeastViewHeight};
}

DialogLayoutNeeds CStillpickDlg::LayoutNeeds() const {
    DialogLayoutNeeds needs;
    for (const int id :
         {IDC_EXPORT_ONE_FRAME, IDC_START_EXPORT, IDC_ABORT_EXPORT, IDC_OPEN_OUTPUT_FOLDER, IDOK}) {
        needs.minWidths[id] = NarrowestWholeWidth(id);
    }
    // The interval row from the fast-mode box on; the box's left edge stays.
    for (const int id : {IDC_FAST_MODE, IDC_ABOUT, IDC_MOVIE_INFO}) {
        // The movie's line takes the room its text needs, the About button moving for it.
        needs.intervalRow.push_back(
            {id, TemplateRect(id), NarrowestWholeWidth(id), id == IDC_MOVIE_INFO});
    }
    return needs;
}

void CStillpickDlg::OnSize(int, int) {
    if (GetDlgItem(IDC_VIEW) == nullptr) {
        return;
    }
    const DialogLayoutNeeds needs = LayoutNeeds();
    // Never so narrow that a text is cut, unless the screen is. A window then made wider has
    // been laid out already, and is again below at its new size.
    SetLeastClientSize(MainDialogLeastSize(needs));
    // The client rectangle as it is now, not the size the event carried.
    const QRect client = rect();
    for (const ControlPlacement& placement :
         MainDialogLayout(client.width(), client.height(), needs)) {
        MoveDlgItem(placement.id, placement.rect, placement.repaint);
    }
    m_bar.ReleaseSurface();
    update();
}
