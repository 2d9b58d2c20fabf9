// The main dialog: the working state of the tool, its bindings, the run state and the routing
// of every command to its handler. The handlers are defined in app/dialog_*.cpp by concern.
#pragma once

#include <QIcon>
#include <QKeyEvent>
#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "app/app_globals.h"
#include "app/dialog_layout.h"
#include "app/frame_choice.h"
#include "app/remembered_choices.h"
#include "app/single_frame_reports.h"
#include "images/name_pattern.h"
#include "platform/dialog_base.h"
#include "platform/popup_menu.h"
#include "preview/preview_reader.h"
#include "run/run_lifecycle.h"
#include "source/open_problem.h"
#include "timeline/bar_ctrl.h"
#include "view/cv_wrapper.h"

// The controls in the order Tab visits them.
const std::array<int, 18>& MainDialogTabOrder();

// The time of a frame of the open movie from its first frame: from the frame table once it has
// been scanned, from the stated rate before; none without a movie or a rate.
std::optional<double> FrameSeconds(int frame);

class CStillpickDlg : public platform::DialogBase, public platform::ContextMenuOwner {
    Q_OBJECT

public:
    explicit CStillpickDlg(QWidget* parent = nullptr);
    ~CStillpickDlg() override;

    // Run state: true while idle or once a stop has been requested. The flag belongs to the run.
    void SetStopped(bool value) { g_run.SetStopped(value); }
    bool IsStopped() const { return g_run.IsStopped(); }
    void UpdateRunButtons();
    // True from the start of a run until its end has been handled here and its worker joined.
    bool HasWorker() const { return g_run.State() != RunState::Idle; }
    // True when no export is running, or the user has agreed to stop the one that is: closing
    // the window or opening another movie asks first, and a "No" leaves the run going.
    bool RunMayEnd();

    void ShowContextMenu(QPoint screenPoint) override;
    // The keys of the position line and the marks, when the focus is not in a text field.
    bool HandleFrameKey(const QKeyEvent& key);

    // Settings
    void ReadSettings();
    // The image settings window (the bar's menu, Ctrl+,): format, quality, size, names, list.
    void OnImageSettings();
    // The images take the format unless the settings file names theirs.
    void SetImageFormat(ImageFormat format);
    // The choices kept from the last start, and those to keep for the next; applied before
    // Create, so that the settings file's message names the format remembered.
    void ApplyRememberedChoices(const RememberedChoices& choices);
    RememberedChoices RememberedChoicesNow() const;
    // Tells what keeps the remembered choices' file from being read or written, with its path.
    void TellRememberedFile(const RememberedFile& file);

    // Opening a movie
    bool OpenMovie();
    void OnBrowseMovie();
    void OnMoviePathSetFocus();
    void OnMoviePathKillFocus();
    void OnDropFiles(const std::vector<std::string>& paths) override;
    // The movie's frames have all been counted from their timestamps: the bar follows the count.
    void OnFrameCountKnown();

    // Navigation and range commands
    void OnStepBack();
    void OnFrameBack();
    void OnFrameForward();
    void OnStepForward();
    void OnStartHere();
    void OnEndHere();
    void OnGoToStart();
    void OnGoToEnd();

    // Interval units
    int StepFrames() const;
    // An interval in seconds on a movie whose frames are not evenly spaced, once its frame times
    // are known: the clock that chooses the frames (and moves "<<" and ">>"); null otherwise,
    // every StepFrames()-th frame being kept.
    std::shared_ptr<const ClockInterval> Clock() const;
    // The bar's estimate follows the interval: its step, or its clock.
    void ShowInterval();
    // The estimate follows the clock alone (the frame times have become known), the step as the
    // last run left it.
    void ShowClock();
    void OnToggleIntervalUnit();
    // The unit button names the unit the interval is in.
    void ShowIntervalUnit();
    void OnIntervalKillFocus();

    // Output folder and images
    void OnBrowseOutputFolder();
    void OnOpenOutputFolder();
    bool EnsureOutputFolder();
    bool CheckExistingImages();

    // Continuous and single-frame export
    void OnStartExport();
    void OnAbortExport();
    void NormalizeRange();
    void OnExportOneFrame();

    // Clip extraction test
    void OnClipTest();

    void OnAbout();

    // Layout
    void OnSize(int width, int height) override;
    // The texts' widths and the interval row's template places, for MainDialogLayout.
    DialogLayoutNeeds LayoutNeeds() const;
    // The line with the open movie's size, rate, length and frame count follows the movie (and
    // its frame table, once scanned).
    void ShowMovieInfo();

    // Every frame asked for has been shown and every single-frame export written and reported;
    // no frame waits for the position line to rest.
    bool PreviewSettled() const;

    // Working state, in the order of the bindings' owner.
    std::string m_prevMoviePath;
    double m_fps = 60.0;
    bool m_intervalInSeconds = false;
    QIcon m_hIcon;
    std::string m_moviePath;
    std::string m_outputFolder;
    double m_interval = 60.0;
    BarCtrl m_bar;
    CvWrapper m_view;
    // Fast mode; a run follows it from the next exchange with the controls.
    int m_fastMode = 1;
    // The image settings (their window shows them; a run takes them as they stand at its start):
    // whether a run ends by writing "<movie name>_frames.csv", the list of its images, beside
    // them; and the pattern the images are named by (NamePattern), checked when a run starts.
    bool m_writeFrameList = false;
    std::string m_namePattern = NamePattern::kDefault;
    // The images' format (g_imageExt follows it, see SetImageFormat), size and quality.
    ImageFormat m_imageFormat = ImageFormat::Jpeg;
    ImageEncoding m_imageEncoding;
    // The extension the settings file of the working directory gave, when it gave one: it names
    // the images' format in place of m_imageFormat.
    std::optional<std::string> m_settingsFileExtension;
    // How the export chooses its frames: at the interval, or by what they show (set through
    // SetPick, which greys the fast-mode box for the picks that decode every frame).
    FramePick m_pick;
    void SetPick(const FramePick& pick);
    // Which frames a run keeps (the image settings window's "フレームの選び方"): its pick, the
    // fast-mode box greyed where fast mode does not apply, and the bar's estimate.
    FrameChoice m_frameChoice;
    void SetFrameChoice(const FrameChoice& choice);

    // Reads the frames the view shows outside a run, and the single frames exported.
    PreviewReader m_preview;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& exchange) override;
    void OnCommand(int id) override;
    void OnControlFocusIn(int id) override;
    void OnControlFocusOut(int id) override;
    bool PreTranslateMessage(QObject* target, QEvent* event) override;
    void OnOK() override;
    void OnCancel() override;
    void customEvent(QEvent* event) override;

private:
    // The start checks that the continuous export and the clip test share, in order: no run may
    // be active; a movie must be open; the name pattern must be one; the controls are taken into
    // the members; the output folder must exist or be made; the question about earlier images
    // must not be cancelled. The pattern, parsed, when the run may start.
    std::optional<NamePattern> PrepareRun();
    // Fills the job from the members and the marks as they stand and starts the run's worker;
    // the bar's progress text counts `unit`; `clock`: the frames on the movie's clock in place of
    // every step-th.
    void StartRun(RunProcedure procedure, NamePattern names, int step, const char* unit,
                  std::shared_ptr<const ClockInterval> clock = nullptr);
    // After a run has been joined: tells the user what went wrong in it, if anything did.
    void ReportRunEnd();
    // The name pattern as a pattern; nothing, once the user has been told why it cannot be used.
    std::optional<NamePattern> CheckedNamePattern();
    // A message box with the text and an exclamation mark.
    void ShowProblem(const std::string& text);
    void OnExportProgress();
    void OnPreviewReady();
    // The size at which the view draws the open movie's frames; none without a movie.
    cv::Size ShownFrameSize() const;
    void OnSingleFrameReports();
    // From the preview's reader thread: a single-frame export that went wrong, for the user.
    void PostSingleFrameReport(std::string problem);
    // From the preview's reader thread: the image of a single-frame export is on disk.
    void PostSingleFrameWritten(int frame, std::string path);
    void OnExportEnded();
    // The bar's notice of what was written and where, and a desktop notification when the
    // window is not the active one.
    void TellWritten(const std::string& notice, const std::string& summary);
    // After the end of an export's run: how many images went into which folder.
    void TellRunEnd();
    // After a single frame has been written.
    void TellFrameWritten(int frame, const std::string& path);
    // Tells the user why the movie at m_moviePath did not open; the open movie stays open, and
    // its path comes back into the field. Always false.
    bool RefuseMovie(OpenProblem problem);

    SingleFrameReports m_singleFrameReports;
    // The run under way is an export, whose end is told; and whether the user stopped it.
    bool m_tellRunEnd = false;
    bool m_stopRequested = false;
    // What the progress of the run under way counts (kImagesUnit, kClipFramesUnit).
    const char* m_runUnit = "";
    // The path of the movie g_capture has open.
    std::string m_openMoviePath;
    // The folder of the last file chosen in the open-file dialog.
    std::string m_lastChosenFolder;
    bool m_inFocusHandler = false;
};
