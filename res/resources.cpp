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
using platform::kStyleNone;
using platform::kStyleNoPrefix;
using platform::kStyleNotify;
using platform::kStyleTabStop;
using platform::kStyleTransparent;
using platform::MenuItemTemplate;

namespace {

constexpr unsigned kEditStyles = kStyleBorder | kStyleAutoHScroll | kStyleTabStop;

// Tooltips that a field and its label share.
constexpr const char* kMoviePathTip =
    QT_TRANSLATE_NOOP("res",
                      "開く動画ファイルのパス。入力して別の欄へ移ると開きます。"
                      "動画ファイルをウィンドウにドロップしても開けます");
constexpr const char* kOutputFolderTip =
    QT_TRANSLATE_NOOP("res",
                      "画像を書き出すフォルダ。動画を開くと、動画の横の「<名前>_images」に"
                      "なります。なければ書き出すときに作ります");
constexpr const char* kIntervalTip =
    QT_TRANSLATE_NOOP("res", "何フレーム (または何秒) ごとに 1 枚書き出すか");

// Texts and tooltips are translated under the context "res" (see kResTranslationContext).
constexpr std::array kMainControls = {
    ControlTemplate{IDOK,
                    ControlKind::DefaultPushButton,
                    QT_TRANSLATE_NOOP("res", "終了"),
                    {447, 441, 50, 20},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "Stillpick を終了します")},
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    QT_TRANSLATE_NOOP("res", "動画ファイル"),
                    {7, 9, 34, 8},
                    kStyleNone,
                    kMoviePathTip},
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    QT_TRANSLATE_NOOP("res", "画像出力先フォルダ"),
                    {7, 28, 56, 8},
                    kStyleNone,
                    kOutputFolderTip},
    ControlTemplate{
        IDC_MOVIE_PATH, ControlKind::Edit, "", {80, 7, 390, 14}, kEditStyles, kMoviePathTip},
    ControlTemplate{
        IDC_OUTPUT_FOLDER, ControlKind::Edit, "", {80, 25, 390, 14}, kEditStyles, kOutputFolderTip},
    ControlTemplate{IDC_START_EXPORT,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "連続書出し　開始"),
                    {60, 441, 188, 20},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res",
                                      "開始マークから終了マークまで、出力間隔ごとのフレームを"
                                      "画像として出力先フォルダに書き出します")},
    ControlTemplate{
        IDC_INTERVAL, ControlKind::Edit, "", {80, 43, 26, 14}, kEditStyles, kIntervalTip},
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    QT_TRANSLATE_NOOP("res", "出力間隔"),
                    {7, 47, 39, 8},
                    kStyleNone,
                    kIntervalTip},
    ControlTemplate{IDC_BAR,
                    ControlKind::Static,
                    "",
                    {93, 422, 404, 17},
                    kStyleBorder | kStyleCenter | kStyleNotify | kStyleTransparent,
                    QT_TRANSLATE_NOOP("res",
                                      "タイムライン: 位置線、開始マーク、終了マークをドラッグして"
                                      "動かします。マークの間の帯が書き出す範囲です。"
                                      "右クリックでメニューを開きます")},
    ControlTemplate{
        IDC_ABORT_EXPORT,
        ControlKind::PushButton,
        QT_TRANSLATE_NOOP("res", "中止"),
        {250, 442, 37, 19},
        kStyleTabStop,
        QT_TRANSLATE_NOOP("res", "実行中の書き出しを中止します。書き出し済みの画像は残ります")},
    ControlTemplate{IDC_BROWSE_MOVIE,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "・・・"),
                    {472, 7, 25, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "開く動画ファイルを選びます")},
    ControlTemplate{IDC_BROWSE_OUTPUT_FOLDER,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "・・・"),
                    {472, 25, 25, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "画像の出力先フォルダを選びます")},
    ControlTemplate{IDC_VIEW,
                    ControlKind::Static,
                    "",
                    {0, 61, 503, 358},
                    kStyleBorder | kStyleNotify,
                    QT_TRANSLATE_NOOP("res",
                                      "位置線のフレームを表示します。動画ファイルをドロップすると"
                                      "開きます。右クリックでメニューを開きます")},
    ControlTemplate{IDC_OPEN_OUTPUT_FOLDER,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "画像フォルダを開く -エクスプローラ"),
                    {301, 442, 110, 19},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "出力先フォルダをファイルマネージャで開きます")},
    // Fast mode moves from one frame to be written straight to the next (the walk's fast
    // advance): the tooltip says what is skipped and what the preview then shows.
    ControlTemplate{IDC_FAST_MODE,
                    ControlKind::AutoCheckBox,
                    QT_TRANSLATE_NOOP("res", "コマ送り再生（高速処理）"),
                    {118, 45, 81, 10},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res",
                                      "オン: 書き出すフレームだけを読み、その間のフレームは"
                                      "読み飛ばします (プレビューにも書き出すフレームだけが"
                                      "出ます)。間隔が大きいほど速くなります。\n"
                                      "オフ: 範囲のフレームをすべて順に読み、表示します。")},
    ControlTemplate{IDC_STEP_BACK,
                    ControlKind::PushButton,
                    "<<",
                    {7, 424, 16, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "位置線を出力間隔だけ戻します")},
    ControlTemplate{IDC_FRAME_BACK,
                    ControlKind::PushButton,
                    "<",
                    {24, 424, 16, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "位置線を 1 フレーム戻します")},
    ControlTemplate{IDC_FRAME_FORWARD,
                    ControlKind::PushButton,
                    ">",
                    {55, 424, 16, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "位置線を 1 フレーム進めます")},
    ControlTemplate{IDC_STEP_FORWARD,
                    ControlKind::PushButton,
                    ">>",
                    {73, 424, 16, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "位置線を出力間隔だけ進めます")},
    ControlTemplate{IDC_EXPORT_ONE_FRAME,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "１枚書出し"),
                    {7, 441, 50, 20},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res",
                                      "位置線のフレームを 1 枚の画像として出力先フォルダに"
                                      "書き出します")},
    ControlTemplate{IDC_ABOUT,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "バージョン情報"),
                    {326, 44, 71, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "バージョンとライセンスを表示します")},
    ControlTemplate{IDC_CLIP_TEST,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "動画切り出しテスト"),
                    {253, 44, 61, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "動画切り出しのテスト (開発用)")},
    ControlTemplate{IDC_INTERVAL_UNIT,
                    ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("res", "フレーム数"),
                    {40, 43, 39, 14},
                    kStyleTabStop,
                    QT_TRANSLATE_NOOP("res", "出力間隔の単位をフレーム数と秒数で切り替えます")},
    // Two lines beside the About button, above the view, ending where the browse buttons end.
    ControlTemplate{IDC_MOVIE_INFO,
                    ControlKind::Label,
                    "",
                    {401, 42, 95, 18},
                    kStyleNone,
                    QT_TRANSLATE_NOOP("res",
                                      "開いている動画の大きさ、フレームレート、長さ、"
                                      "フレーム数")},
};

constexpr std::array kAboutControls = {
    ControlTemplate{kNoControlId, ControlKind::Icon, "", {22, 17, 20, 20}},
    // The version line; the About box words it in the user's language.
    ControlTemplate{IDC_VERSION_LINE,
                    ControlKind::Label,
                    "Stillpick、Version " STILLPICK_VERSION,
                    {59, 19, 114, 8},
                    kStyleNoPrefix},
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    QT_TRANSLATE_NOOP("res", "動画から静止画を書き出すツール"),
                    {59, 34, 114, 8}},
    // What the program may be passed on under, and the libraries it links with theirs.
    ControlTemplate{kNoControlId,
                    ControlKind::Label,
                    QT_TRANSLATE_NOOP("res", "ライセンス: GPL-3.0-or-later"),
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
    MenuItemTemplate{ID_START_HERE, QT_TRANSLATE_NOOP("res", "このフレームから開始"), "I"},
    MenuItemTemplate{ID_END_HERE, QT_TRANSLATE_NOOP("res", "このフレームで終了"), "O"},
    MenuItemTemplate{platform::kSeparator, ""},
    MenuItemTemplate{ID_GO_TO_START, QT_TRANSLATE_NOOP("res", "開始フレームへ移動"), "Home"},
    MenuItemTemplate{ID_GO_TO_END, QT_TRANSLATE_NOOP("res", "終了フレームへ移動"), "End"},
    MenuItemTemplate{platform::kSeparator, ""},
    MenuItemTemplate{ID_IMAGE_SETTINGS, QT_TRANSLATE_NOOP("res", "画像の設定…"), "Ctrl+,"},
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
        .translationContext = kResTranslationContext,
    };
    return dialog;
}

const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate dialog{
        .id = IDD_ABOUTBOX,
        .title = QT_TRANSLATE_NOOP("res", "Stillpick について"),
        .fontFamily = "MS UI Gothic",
        .fontPointSize = 9,
        .width = 242,
        .height = 112,
        .controls = kAboutControls,
        .translationContext = kResTranslationContext,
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
