// The main dialog: bindings, command routing, run state and the worker hand-off.
#include "app/stillpick_dlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <array>

#include "app/about_dlg.h"
#include "app/app_globals.h"
#include "app/preview_caption.h"
#include "app/run_progress_text.h"
#include "platform/data_exchange.h"
#include "platform/prompts.h"
#include "res/resources.h"
#include "run/run_events.h"
#include "view/view_fit.h"

namespace {

const QEvent::Type kFrameCountKnown = static_cast<QEvent::Type>(QEvent::User + 3);
const QEvent::Type kPreviewReady = static_cast<QEvent::Type>(QEvent::User + 4);
const QEvent::Type kSingleFrameReport = static_cast<QEvent::Type>(QEvent::User + 5);

struct CommandEntry {
    int id;
    void (CStillpickDlg::*handler)();
};

// The dialog's command table: every button and menu command with its handler.
constexpr std::array kCommands = {
    CommandEntry{IDC_START_EXPORT, &CStillpickDlg::OnStartExport},
    CommandEntry{IDC_ABORT_EXPORT, &CStillpickDlg::OnAbortExport},
    CommandEntry{IDC_BROWSE_OUTPUT_FOLDER, &CStillpickDlg::OnBrowseOutputFolder},
    CommandEntry{IDC_BROWSE_MOVIE, &CStillpickDlg::OnBrowseMovie},
    CommandEntry{IDC_OPEN_OUTPUT_FOLDER, &CStillpickDlg::OnOpenOutputFolder},
    CommandEntry{IDC_STEP_BACK, &CStillpickDlg::OnStepBack},
    CommandEntry{IDC_FRAME_BACK, &CStillpickDlg::OnFrameBack},
    CommandEntry{IDC_STEP_FORWARD, &CStillpickDlg::OnStepForward},
    CommandEntry{IDC_FRAME_FORWARD, &CStillpickDlg::OnFrameForward},
    CommandEntry{IDC_EXPORT_ONE_FRAME, &CStillpickDlg::OnExportOneFrame},
    CommandEntry{IDC_ABOUT, &CStillpickDlg::OnAbout},
    CommandEntry{IDC_CLIP_TEST, &CStillpickDlg::OnClipTest},
    CommandEntry{IDC_INTERVAL_UNIT, &CStillpickDlg::OnToggleIntervalUnit},
    CommandEntry{ID_GO_TO_START, &CStillpickDlg::OnGoToStart},
    CommandEntry{ID_GO_TO_END, &CStillpickDlg::OnGoToEnd},
    CommandEntry{ID_START_HERE, &CStillpickDlg::OnStartHere},
    CommandEntry{ID_END_HERE, &CStillpickDlg::OnEndHere},
    CommandEntry{ID_IMAGE_SETTINGS, &CStillpickDlg::OnImageSettings},
};

// The keys that move the position line and set the marks, as the buttons and the bar's menu do.
struct KeyCommand {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

constexpr std::array kKeyCommands = {
    KeyCommand{Qt::Key_Left, Qt::NoModifier, IDC_FRAME_BACK},
    KeyCommand{Qt::Key_Right, Qt::NoModifier, IDC_FRAME_FORWARD},
    KeyCommand{Qt::Key_Left, Qt::ShiftModifier, IDC_STEP_BACK},
    KeyCommand{Qt::Key_Right, Qt::ShiftModifier, IDC_STEP_FORWARD},
    KeyCommand{Qt::Key_Home, Qt::NoModifier, ID_GO_TO_START},
    KeyCommand{Qt::Key_End, Qt::NoModifier, ID_GO_TO_END},
    KeyCommand{Qt::Key_I, Qt::NoModifier, ID_START_HERE},
    KeyCommand{Qt::Key_O, Qt::NoModifier, ID_END_HERE},
    KeyCommand{Qt::Key_Comma, Qt::ControlModifier, ID_IMAGE_SETTINGS},
};

}  // namespace

const std::array<int, 18>& MainDialogTabOrder() {
    // The rows top to bottom, each left to right: the movie, the folder, the interval row, the
    // bar's row and the buttons at the bottom.
    static constexpr std::array<int, 18> kTabOrder = {
        IDC_MOVIE_PATH,
        IDC_BROWSE_MOVIE,
        IDC_OUTPUT_FOLDER,
        IDC_BROWSE_OUTPUT_FOLDER,
        IDC_INTERVAL_UNIT,
        IDC_INTERVAL,
        IDC_FAST_MODE,
        IDC_ABOUT,
        IDC_STEP_BACK,
        IDC_FRAME_BACK,
        IDC_FRAME_FORWARD,
        IDC_STEP_FORWARD,
        IDC_BAR,
        IDC_EXPORT_ONE_FRAME,
        IDC_START_EXPORT,
        IDC_ABORT_EXPORT,
        IDC_OPEN_OUTPUT_FOLDER,
        IDOK,
    };
    return kTabOrder;
}

std::optional<double> FrameSeconds(int frame) {
    if (!g_capture.IsOpened() || frame < 0) {
        return std::nullopt;
    }
    // The frame table once scanned, the stated rate before.
    if (const std::shared_ptr<const FrameTimes> times = g_capture.Times()) {
        return frame < times->Count()
                   ? std::optional(times->seconds[static_cast<std::size_t>(frame)])
                   : std::nullopt;
    }
    const double fps = g_capture.Fps();
    return fps > 0 ? std::optional(frame / fps) : std::nullopt;
}

CStillpickDlg::CStillpickDlg(QWidget* parent)
    : DialogBase(MainDialogTemplate(), parent),
      m_preview([this] { platform::PostEvent(this, kPreviewReady); }) {
    m_fastMode = 1;
    m_hIcon = ApplicationIcon();
    m_bar.SetFrameRequest(
        [this](int position, PreviewPrecision precision, PreviewMove move) {
            m_preview.SetShownSize(ShownFrameSize());
            m_preview.SetPictureOptions(m_imageEncoding.picture);
            m_preview.Request(position, precision, move);
        },
        [] { return g_exporting.load(); });
    // A start mark moved during a run decides the run's next save test.
    connect(&m_bar, &BarCtrl::StartMarkMoved, this, [](int frame) { g_run.MoveStartMark(frame); });
    m_bar.SetStep(static_cast<int>(m_fps));
    m_bar.SetFrameTime(FrameSeconds);
    // The count of a long movie is known only after a scan in the background.
    g_capture.SetFrameTableHandler([this] { platform::PostEvent(this, kFrameCountKnown); });
}

CStillpickDlg::~CStillpickDlg() {
    // A read in progress is cut short: closing never waits for a decode.
    m_preview.Stop();
    g_capture.SetFrameTableHandler(nullptr);
    StopNotifications();
    g_run.StopAndWait();
}

bool CStillpickDlg::OnInitDialog() {
    DialogBase::OnInitDialog();
    ReadSettings();
    setWindowIcon(m_hIcon);
    // The clip extraction test is a developer's command: its button is never shown.
    ShowDlgItem(IDC_CLIP_TEST, false);
    // A click on the bar or the preview takes the focus from a text field, so that the frame
    // keys act on the position line after it; Tab reaches the bar too, whose keys then move the
    // line.
    m_bar.setFocusPolicy(Qt::StrongFocus);
    m_view.setFocusPolicy(Qt::ClickFocus);
    const std::array<int, 18>& order = MainDialogTabOrder();
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(GetDlgItem(order[i - 1]), GetDlgItem(order[i]));
    }
    // The first thing to do is to choose a movie: Space opens the file dialog. (A start in the
    // path field would take every field in at the first move of the focus.)
    GetDlgItem(IDC_BROWSE_MOVIE)->setFocus(Qt::OtherFocusReason);
    return true;
}

void CStillpickDlg::DoDataExchange(platform::DataExchange& exchange) {
    exchange.Text(IDC_MOVIE_PATH, m_moviePath);
    exchange.Text(IDC_OUTPUT_FOLDER, m_outputFolder);
    exchange.Text(IDC_INTERVAL, m_interval);
    exchange.Control(IDC_BAR, m_bar);
    exchange.Control(IDC_VIEW, m_view);
    exchange.Check(IDC_FAST_MODE, m_fastMode);
    // The walk reads fast mode at every advance: a switch during a run counts from the next.
    g_run.SetFastMode(m_fastMode != 0);
}

void CStillpickDlg::UpdateRunButtons() {
    // A stopped run's worker may still be writing: start comes back once it has really ended.
    EnableDlgItem(IDC_START_EXPORT, IsStopped() && g_run.State() == RunState::Idle);
    EnableDlgItem(IDC_ABORT_EXPORT, !IsStopped());
}

void CStillpickDlg::OnCommand(int id) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return;
        }
    }
}

void CStillpickDlg::OnControlFocusIn(int id) {
    if (id == IDC_MOVIE_PATH) {
        OnMoviePathSetFocus();
    }
}

void CStillpickDlg::OnControlFocusOut(int id) {
    // A handler's own prompt takes the focus away again; that loss is not a new one.
    if (m_inFocusHandler) {
        return;
    }
    m_inFocusHandler = true;
    if (id == IDC_MOVIE_PATH) {
        OnMoviePathKillFocus();
    } else if (id == IDC_INTERVAL) {
        OnIntervalKillFocus();
    }
    m_inFocusHandler = false;
}

bool CStillpickDlg::PreTranslateMessage(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (HandleFrameKey(*key)) {
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return false;
    }
    // Enter moves on as Tab does, except on "終了", where it closes the dialog.
    if (QApplication::focusWidget() == GetDlgItem(IDOK)) {
        return false;
    }
    focusNextChild();
    return true;
}

bool CStillpickDlg::HandleFrameKey(const QKeyEvent& key) {
    // In a text field the keys edit the text.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr) {
        return false;
    }
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    for (const KeyCommand& entry : kKeyCommands) {
        if (entry.key != key.key() || entry.modifiers != modifiers) {
            continue;
        }
        // A key does what its button does, and nothing while its button is disabled.
        const QWidget* button = GetDlgItem(entry.command);
        if (button == nullptr || button->isEnabled()) {
            OnCommand(entry.command);
        }
        return true;
    }
    return false;
}

bool CStillpickDlg::RunMayEnd() {
    // A stopped run's writers finish on their own; only a walk still under way is asked about.
    if (!HasWorker() || IsStopped()) {
        return true;
    }
    return platform::AfxMessageBox(
               this,
               QCoreApplication::translate("app", "書き出しを実行中です。中止しますか？")
                   .toStdString(),
               platform::MessageButtons::YesNo,
               platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
}

void CStillpickDlg::OnOK() {
    if (!UpdateData(true) || !RunMayEnd()) {
        return;
    }
    // The window closes once the walk has ended; the images the writers still hold are
    // finished before the dialog object goes.
    g_run.StopWalk();
    m_preview.Cancel();
    EndDialog(QDialog::Accepted);
}

void CStillpickDlg::OnCancel() {
    // Escape and the close box: idle they close the window, during a run they ask first.
    if (!RunMayEnd()) {
        return;
    }
    g_run.StopWalk();
    m_preview.Cancel();
    EndDialog(QDialog::Rejected);
}

void CStillpickDlg::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

void CStillpickDlg::ShowContextMenu(QPoint screenPoint) {
    platform::TrackPopupMenu(
        PopupMenu(), screenPoint, this, [this](int id) { OnCommand(id); }, kResTranslationContext);
}

void CStillpickDlg::customEvent(QEvent* event) {
    platform::ReceivePostedEvent();
    if (event->type() == WM_EXPORT_PROGRESS) {
        OnExportProgress();
    } else if (event->type() == WM_EXPORT_ENDED) {
        OnExportEnded();
    } else if (event->type() == kFrameCountKnown) {
        OnFrameCountKnown();
    } else if (event->type() == kPreviewReady) {
        OnPreviewReady();
    } else if (event->type() == kSingleFrameReport) {
        OnSingleFrameReports();
    }
}

void CStillpickDlg::OnPreviewReady() {
    std::optional<PreviewFrame> frame = m_preview.Take();
    // During a run its worker feeds the view.
    if (!frame || g_exporting) {
        return;
    }
    m_view.SetCaption(PreviewCaption(*frame, FrameSeconds(frame->index)));
    m_view.SetImage(&frame->picture);
}

void CStillpickDlg::OnSingleFrameReports() {
    for (const SingleFrameReport& report : m_singleFrameReports.Take()) {
        if (report.problem) {
            ShowProblem(report.text);
        } else {
            TellFrameWritten(report.frame, report.text);
        }
    }
}

cv::Size CStillpickDlg::ShownFrameSize() const {
    const QSize area = m_view.contentsRect().size();
    const int width = g_capture.FrameWidth();
    const int height = g_capture.FrameHeight();
    if (width <= 0 || height <= 0 || area.isEmpty()) {
        return {};
    }
    const QRect picture = FitFrame(width, height, area.width(), area.height()).picture;
    return {picture.width(), picture.height()};
}

bool CStillpickDlg::PreviewSettled() const {
    return m_preview.Idle() && m_singleFrameReports.Empty() && !m_bar.FrameShowPending();
}

void CStillpickDlg::PostSingleFrameReport(std::string problem) {
    m_singleFrameReports.Add(std::move(problem));
    platform::PostEvent(this, kSingleFrameReport);
}

void CStillpickDlg::PostSingleFrameWritten(int frame, std::string path) {
    m_singleFrameReports.AddWritten(frame, std::move(path));
    platform::PostEvent(this, kSingleFrameReport);
}

void CStillpickDlg::OnExportProgress() {
    ProgressHandoff::Contents contents = g_run.Handoff().Take();
    if (!contents.frame.empty()) {
        m_view.TakeImage(std::move(contents.frame));
    }
    if (contents.progress) {
        m_bar.SetText(RunProgressText(m_runUnit, *contents.progress));
    }
    if (contents.position) {
        m_bar.m_curFrame = *contents.position;
    }
    m_bar.update();
}

void CStillpickDlg::OnExportEnded() {
    // The end of a run that opening a movie or closing has already waited for, arriving after a
    // newer run started: that run's text and buttons stand.
    if (g_exporting) {
        return;
    }
    g_run.OnEnded();
    // What the run left in the slot after the last event it posted: its last position. (A run
    // that a wait stopped left nothing: the wait dropped it.)
    if (const std::optional<int> position = g_run.Handoff().Take().position) {
        m_bar.m_curFrame = *position;
    }
    // A walk past the movie's last frames (they read empty) leaves the position inside it.
    m_bar.m_curFrame = std::clamp(m_bar.m_curFrame, 0, std::max(0, m_bar.m_maxFrame));
    m_bar.SetText("");
    m_bar.update();
    // The view shows the last frame the run passed, which in fast mode or after a stop is not the
    // frame at the position: the preview takes over again with the frame under the line.
    m_bar.ShowCurrentFrame();
    UpdateRunButtons();
    TellRunEnd();
    ReportRunEnd();
    // A single-frame request that the run ended before reaching is carried out now.
    if (g_saveNow.exchange(false)) {
        OnExportOneFrame();
    }
}
