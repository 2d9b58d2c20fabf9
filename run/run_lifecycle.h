// The life of a run in the window, shared by the continuous export and the clip test. The run
// owns its worker, every flag that the worker shares with the user-interface thread (the stop
// request, the single-frame request, the start mark, the position, fast mode) and the hand-off
// of frames and progress, and tells the window that started it by WM_EXPORT_PROGRESS and
// WM_EXPORT_ENDED (run/run_events.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/worker_thread.h"
#include "platform/write_failure.h"
#include "run/export_job.h"
#include "run/progress_handoff.h"
#include "run/run_events.h"
#include "walk/frame_walk.h"

class QObject;
class RunLifecycle;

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

// What a run's procedure is given on the worker: the walk over the job's range on its capture,
// with the run's flags, frames and progress going to the window.
class RunWalk {
public:
    // Walks with `target`. `onStop` is called, from the thread that asks for a stop, when a stop
    // is asked for during the walk (or was before it): it must not wait.
    WalkResult Walk(WalkTarget& target, std::function<void()> onStop = {});
    // The run's stop request, for what the procedure waits for before its walk.
    const std::atomic<bool>& StopRequest() const;

private:
    friend class RunLifecycle;
    RunWalk(RunLifecycle& run, const ExportJob& job) : m_run(run), m_job(job) {}

    RunLifecycle& m_run;
    const ExportJob& m_job;
};

// A run's work on its worker, with the movie open: the walk with a target of its own, and what
// became of it.
using RunProcedure = RunOutcome (*)(const ExportJob& job, RunWalk& walk);

class RunLifecycle {
public:
    RunLifecycle() = default;
    RunLifecycle(const RunLifecycle&) = delete;
    RunLifecycle& operator=(const RunLifecycle&) = delete;
    // Stops a running worker and waits for it.
    ~RunLifecycle() { StopAndWait(); }

    // User-interface side.
    RunState State() const;
    // The run state flag: true while idle or once a stop has been asked for.
    void SetStopped(bool value) { m_stopped = value; }
    bool IsStopped() const { return m_stopped; }
    // Set from a run's start until its worker has ended: the rest of the window then leaves the
    // capture to the worker. The window reads it by its own name (and its tests set it to act as
    // a run would); the run sets it at the start and clears it at the end.
    std::atomic<bool>& ExportingFlag() { return m_exporting; }
    // The single-frame request of a run: the walk keeps the frame of its next save test whatever
    // the interval, and clears it. Set by the window, by its own name.
    std::atomic<bool>& SaveNowFlag() { return m_saveNow; }
    // False while the worker of an earlier run has not ended and been joined.
    bool CanStart() const;
    // The start mark moved during the run: it decides the walk's next save test.
    void MoveStartMark(int frame) { m_startMark = frame; }
    // Fast mode switched: the walk follows from its next advance.
    void SetFastMode(bool fast) { m_fastMode = fast ? 1 : 0; }
    // Where the worker leaves frames, progress and the position; the window empties it.
    ProgressHandoff& Handoff() { return m_handoff; }
    // The run state becomes Running and `procedure` starts on the worker with the job, the start
    // mark and fast mode taken from it; `receiver` gets the run's events and must outlive it.
    // With no open movie the worker ends at once.
    void Start(RunProcedure procedure, std::unique_ptr<ExportJob> job, QObject* receiver);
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

private:
    friend class RunWalk;
    // Worker side: walks the job's range on the job's capture with the run's flags, showing
    // frames and progress through the hand-off.
    WalkResult Walk(const ExportJob& job, WalkTarget& target, std::function<void()> onStop);
    // Worker side, the last thing a worker does: the outcome is left for the user-interface
    // thread, the run state becomes Idle and the end is posted.
    void End(RunOutcome outcome);
    // The walk no longer uses the capture or the hand-off, and no stop reaches it any more.
    void EndWalk();

    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_exporting{false};
    std::atomic<bool> m_saveNow{false};
    std::atomic<int> m_startMark{0};
    std::atomic<int> m_position{0};
    std::atomic<int> m_fastMode{0};
    ProgressHandoff m_handoff;
    // Set at the start, before the worker starts.
    QObject* m_receiver = nullptr;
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
