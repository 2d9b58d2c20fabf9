// The life of a run, shared by the continuous export and the clip test: the worker thread, the
// run state, the walk with the state shared with the user-interface thread, and the end of a run.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/worker_thread.h"
#include "platform/write_failure.h"
#include "run/export_job.h"
#include "run/progress_handoff.h"
#include "walk/frame_walk.h"

class QObject;

// How a run ended, for what the user is told at its end.
struct RunOutcome {
    int kept = 0;                                       // images (or clip frames) written
    std::optional<platform::WriteFailure> failure;      // the first image that could not be written
    std::optional<platform::WriteFailure> listFailure;  // the frame list, when it could not be
    UnreadableFrames unreadable;                        // frames of the range that gave no picture
};

enum class RunState {
    Idle,      // no worker: a run may start
    Running,   // a worker walks and no stop has been asked for
    Stopping,  // a worker still runs, or has ended and is not yet joined, after a stop or its end
};

class RunLifecycle {
public:
    // `exporting`: set while a run is active, for the rest of the window (which then leaves the
    // capture to the worker); `saveNow`: the single-frame request of a run. The start mark,
    // position and fast-mode flag are what the walk shares with the user-interface thread; frames
    // and texts go through `handoff`, and `receiver` gets WM_EXPORT_PROGRESS and WM_EXPORT_ENDED.
    // All must outlive this object.
    RunLifecycle(std::atomic<bool>& exporting, std::atomic<bool>& saveNow,
                 const std::atomic<int>& startMark, std::atomic<int>& position,
                 const std::atomic<int>& fastMode, ProgressHandoff& handoff, QObject* receiver)
        : m_exporting(exporting),
          m_saveNow(saveNow),
          m_startMark(startMark),
          m_position(position),
          m_fastMode(fastMode),
          m_handoff(handoff),
          m_receiver(receiver) {}
    RunLifecycle(const RunLifecycle&) = delete;
    RunLifecycle& operator=(const RunLifecycle&) = delete;
    // Stops a running worker and waits for it.
    ~RunLifecycle() { StopAndWait(); }

    // User-interface side.
    RunState State() const;
    // The run state flag: true while idle or once a stop has been asked for.
    void SetStopped(bool value) { m_stopped = value; }
    bool IsStopped() const { return m_stopped; }
    // False while the worker of an earlier run has not ended and been joined.
    bool CanStart() const;
    // The run state becomes Running and `procedure` starts on the worker with the job, which
    // takes the run's flags.
    void Start(void (*procedure)(ExportJob*), std::unique_ptr<ExportJob> job);
    // Asks for a stop without waiting: the run state flag is set, and a walk that is waiting for
    // its target (image writers whose queue is full) is told at once.
    void RequestStop();
    // Asks a running worker to stop and waits only until its walk has ended: the capture is then
    // free, and the worker's leftovers in the hand-off slot are dropped so that nothing of it
    // shows after the wait. What the worker finishes after its walk (the images its writers
    // hold, at most one per writer) goes on without the window waiting for a disk; its end
    // arrives as WM_EXPORT_ENDED.
    void StopWalk();
    // Asks a running worker to stop and waits for it to end.
    void StopAndWait();
    // WM_EXPORT_ENDED has arrived: the ended worker is joined, unless a newer run has started.
    void OnEnded();
    // How the last joined run ended.
    const RunOutcome& Outcome() const { return m_outcome; }

    // Worker side: walks the job's range on the job's capture with the run's flags, showing
    // frames and progress through the hand-off. `onStop` is called, from the thread that asks for
    // a stop, when a stop is asked for during the walk (or was before it): it must not wait.
    WalkResult Walk(const ExportJob& job, WalkTarget& target, std::function<void()> onStop = {});
    // Worker side, the last thing a worker does: the outcome is left for the user-interface
    // thread, the run state becomes Idle and the end is posted.
    void End(RunOutcome outcome);

private:
    // The walk no longer uses the capture or the hand-off, and no stop reaches it any more.
    void EndWalk();

    std::atomic<bool> m_stopped{false};
    std::atomic<bool>& m_exporting;
    std::atomic<bool>& m_saveNow;
    const std::atomic<int>& m_startMark;
    std::atomic<int>& m_position;
    const std::atomic<int>& m_fastMode;
    ProgressHandoff& m_handoff;
    QObject* m_receiver;
    platform::WorkerThread m_worker;
    // The walk's stop handler, and whether a walk may still use the capture and the hand-off:
    // from the start of a run until its walk has returned (or its worker has ended without one).
    std::mutex m_walkMutex;
    std::condition_variable m_walkEnded;
    std::function<void()> m_onStop;
    bool m_walking = false;
    // Written by the worker before its end is posted, read after it has been joined.
    RunOutcome m_outcome;
};
