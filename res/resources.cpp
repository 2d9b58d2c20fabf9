// Resource tables: every control with its text, rectangle in dialog units and styles.
#include "res/resources.h"

#include <QPixmap>
#include <QtGlobal>
#include <array>

#include "res/version.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kNoControlId;
using platform::kStyleAutoHScroll;
using platform::kStyleBorder;
using platform::kStyleCenter;
using platform::kStyleFlat;
using platform::kStyleNoPrefix;
using platform::kStyleNotify;
using platform::kStyleTabStop;
using platform::kStyleTransparent;
using platform::MenuItemTemplate;

namespace {

constexpr unsigned kEditStyles = kStyleBorder | kStyleAutoHScroll | kStyleTabStop;

constexpr std::array kMainControls = {
    ControlTemplate{
        IDOK, ControlKind::DefaultPushButton, "終了", {447, 441, 50, 20}, kStyleTabStop},
    ControlTemplate{kNoControlId, ControlKind::Label, "動画ファイル", {7, 9, 34, 8}},
    ControlTemplate{kNoControlId, ControlKind::Label, "画像出力先フォルダ", {7, 28, 56, 8}},
    ControlTemplate{IDC_MOVIE_PATH, ControlKind::Edit, "", {80, 7, 390, 14}, kEditStyles},
    ControlTemplate{IDC_OUTPUT_FOLDER, ControlKind::Edit, "", {80, 25, 390, 14}, kEditStyles},
    ControlTemplate{IDC_START_EXPORT,
                    ControlKind::PushButton,
                    "連続書出し　開始",
                    {60, 441, 188, 20},
                    kStyleTabStop},
    ControlTemplate{IDC_INTERVAL, ControlKind::Edit, "", {80, 43, 26, 14}, kEditStyles},
    ControlTemplate{kNoControlId, ControlKind::Label, "出力間隔", {7, 47, 39, 8}},
    ControlTemplate{IDC_BAR,
                    ControlKind::Static,
                    "",
                    {93, 422, 404, 17},
                    kStyleBorder | kStyleCenter | kStyleNotify | kStyleTransparent},
    ControlTemplate{
        IDC_ABORT_EXPORT, ControlKind::PushButton, "中止", {250, 442, 37, 19}, kStyleTabStop},
    ControlTemplate{
        IDC_BROWSE_MOVIE, ControlKind::PushButton, "・・・", {472, 7, 25, 14}, kStyleTabStop},
    ControlTemplate{IDC_BROWSE_OUTPUT_FOLDER,
                    ControlKind::PushButton,
                    "・・・",
                    {472, 25, 25, 14},
                    kStyleTabStop},
    ControlTemplate{
        IDC_VIEW, ControlKind::Static, "", {0, 61, 503, 358}, kStyleBorder | kStyleNotify},
    ControlTemplate{IDC_OPEN_OUTPUT_FOLDER,
                    ControlKind::PushButton,
                    "画像フォルダを開く -エクスプローラ",
                    {301, 442, 110, 19},
                    kStyleTabStop},
    ControlTemplate{IDC_FAST_MODE,
                    ControlKind::AutoCheckBox,
                    "コマ送り再生（高速処理）",
                    {118, 45, 81, 10},
                    kStyleTabStop},
    ControlTemplate{IDC_STEP_BACK, ControlKind::PushButton, "<<", {7, 424, 16, 14}, kStyleTabStop},
    ControlTemplate{IDC_FRAME_BACK, ControlKind::PushButton, "<", {24, 424, 16, 14}, kStyleTabStop},
    ControlTemplate{
        IDC_FRAME_FORWARD, ControlKind::PushButton, ">", {55, 424, 16, 14}, kStyleTabStop},
    ControlTemplate{
        IDC_STEP_FORWARD, ControlKind::PushButton, ">>", {73, 424, 16, 14}, kStyleTabStop},
    ControlTemplate{IDC_EXPORT_ONE_FRAME,
                    ControlKind::PushButton,
                    "１枚書出し",
                    {7, 441, 50, 20},
                    kStyleTabStop},
    ControlTemplate{
        IDC_ABOUT, ControlKind::PushButton, "バージョン情報", {326, 44, 71, 14}, kStyleTabStop},
    ControlTemplate{IDC_CLIP_TEST,
                    ControlKind::PushButton,
                    "動画切り出しテスト",
                    {253, 44, 61, 14},
                    kStyleTabStop},
    ControlTemplate{IDC_INTERVAL_UNIT,
                    ControlKind::PushButton,
                    "フレーム数",
                    {40, 43, 39, 14},
                    kStyleTabStop | kStyleFlat},
};

constexpr std::array kAboutControls = {
    ControlTemplate{kNoControlId, ControlKind::Icon, "", {22, 17, 20, 20}},
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    "Stillpick、Version " STILLPICK_VERSION,
                    {59, 19, 114, 8},
                    kStyleNoPrefix},
    ControlTemplate{
        kNoControlId, ControlKind::Label, "動画から静止画を書き出すツール", {59, 34, 114, 8}},
    // What the program may be passed on under, and the libraries it links with theirs.
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    "ライセンス: GPL-3.0-or-later",
                    {59, 49, 176, 8},
                    kStyleNoPrefix},
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    "Qt 6 (LGPL-3.0)\nOpenCV 4 (Apache-2.0)\nFFmpeg (GPL-2.0-or-later)",
                    {59, 61, 176, 26},
                    kStyleNoPrefix},
    ControlTemplate{IDOK, ControlKind::DefaultPushButton, "OK", {185, 91, 50, 14}, kStyleTabStop},
};

constexpr std::array kPopupMenu = {
    MenuItemTemplate{ID_START_HERE, "このフレームから開始", "I"},
    MenuItemTemplate{ID_END_HERE, "このフレームで終了", "O"},
    MenuItemTemplate{platform::kSeparator, ""},
    MenuItemTemplate{ID_GO_TO_START, "開始フレームへ移動", "Home"},
    MenuItemTemplate{ID_GO_TO_END, "終了フレームへ移動", "End"},
};

}  // namespace

const DialogTemplate& MainDialogTemplate() {
    static const DialogTemplate dialog{
        .id = IDD_STILLPICK_DIALOG,
        .title = "Stillpick",
        .fontFamily = "MS UI Gothic",
        .fontPointSize = 9,
        .width = 504,
        .height = 468,
        .centred = false,
        .resizable = true,
        .minimizeMaximizeBoxes = true,
        .acceptFiles = true,
        .controls = kMainControls,
    };
    return dialog;
}

const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate dialog{
        .id = IDD_ABOUTBOX,
        .title = "Stillpick について",
        .fontFamily = "MS UI Gothic",
        .fontPointSize = 9,
        .width = 242,
        .height = 112,
        .controls = kAboutControls,
    };
    return dialog;
}

std::span<const MenuItemTemplate> PopupMenu() {
    return kPopupMenu;
}

QIcon ApplicationIcon() {
    // The images are compiled into a static library; this pulls them into every program.
    Q_INIT_RESOURCE(res);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap(QStringLiteral(":/stillpick/icons/stillpick_%1.png").arg(size)));
    }
    return icon;
}
