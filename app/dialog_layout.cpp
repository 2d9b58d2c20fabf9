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
    std::vector<ControlPlacement> placements{{IDC_VIEW, QRect(2, 94, W - 4, H - 170), true}};

    // The bottom buttons keep their places while "終了" fits, the wide start button first
    // giving up the room beyond its text when it does not.
    const std::vector<RowItem> bottom = {
        {IDC_EXPORT_ONE_FRAME, QRect(12, H - 38, 89, 28), minWidth(IDC_EXPORT_ONE_FRAME)},
        {IDC_START_EXPORT, QRect(106, H - 38, 326, 28), minWidth(IDC_START_EXPORT)},
        {IDC_ABORT_EXPORT, QRect(438, H - 38, 64, 28), minWidth(IDC_ABORT_EXPORT)},
        {IDC_OPEN_OUTPUT_FOLDER, QRect(528, H - 38, 192, 28), minWidth(IDC_OPEN_OUTPUT_FOLDER)},
        {IDOK, QRect(783, H - 38, 86, 28), minWidth(IDOK)},
    };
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
    // The client rectangle as it is now, not the size the event carried.
    const QRect client = rect();
    if (GetDlgItem(IDC_VIEW) == nullptr) {
        return;
    }
    for (const ControlPlacement& placement :
         MainDialogLayout(client.width(), client.height(), LayoutNeeds())) {
        MoveDlgItem(placement.id, placement.rect, placement.repaint);
    }
    m_bar.ReleaseSurface();
    update();
}
