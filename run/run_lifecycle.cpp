// Run start, walk, stop and end.
#include "run/run_lifecycle.h"

#include "run/handoff_display.h"
#include "run/run_events.h"
#include "source/movie_capture.h"

WalkResult RunWalk::Walk(WalkTarget& target, std::function<void()> onStop) {
    return m_run.Walk(m_job, target, std::move(onStop));
}

const std::atomic<bool>& RunWalk::StopRequest() const {
    return m_run.m_stopped;
}

RunState RunLifecycle::State() const {
    if (!m_worker.IsStarted()) {
        return RunState::Idle;
    }
    return m_stopped ? RunState::Stopping : RunState::Running;
}

bool RunLifecycle::CanStart() const {
    return State() == RunState::Idle;
}

void RunLifecycle::Start(RunProcedure procedure, std::unique_ptr<ExportJob> job,
                         QObject* receiver) {
    m_receiver = receiver;
    m_outcome = {};
    // A request of an earlier run never carries over into this one.
    m_saveNow = false;
    m_startMark = job->firstFrame;
    m_position = job->firstFrame;
    m_fastMode = job->fastMode ? 1 : 0;
    m_stopped = false;
    m_exporting = true;
    {
        std::lock_guard lock(m_walkMutex);
        m_walking = true;
    }
    m_worker.Start([this, procedure, owned = job.release()] {
        RunOutcome outcome;
        {
            const std::unique_ptr<ExportJob> job(owned);
            if (job->capture != nullptr && job->capture->IsOpened()) {
                RunWalk walk(*this, *job);
                outcome = procedure(*job, walk);
            }
        }
        End(std::move(outcome));
    });
}

void RunLifecycle::RequestStop() {
    m_stopped = true;
    std::lock_guard lock(m_walkMutex);
    if (m_onStop) {
        m_onStop();
    }
}

void RunLifecycle::StopWalk() {
    if (m_exporting) {
        RequestStop();
    }
    {
        std::unique_lock lock(m_walkMutex);
        m_walkEnded.wait(lock, [&] { return !m_walking; });
    }
    m_handoff.Take();
    // A request the stopped run did not reach belongs to it, not to what comes next.
    m_saveNow = false;
}

void RunLifecycle::StopAndWait() {
    StopWalk();
    m_worker.Join();
}

void RunLifecycle::OnEnded() {
    if (!m_exporting) {
        m_worker.Join();
    }
}

WalkResult RunLifecycle::Walk(const ExportJob& job, WalkTarget& target,
                              std::function<void()> onStop) {
    {
        std::lock_guard lock(m_walkMutex);
        m_onStop = std::move(onStop);
        // A stop asked for before the handler was there.
        if (m_stopped && m_onStop) {
            m_onStop();
        }
    }
    MovieCapture& capture = *job.capture;
    // A stop request also cuts short a slow read or a long seek inside the capture.
    capture.SetInterruptFlag(&m_stopped);
    HandoffDisplay display(m_handoff, m_receiver, m_position, job.shownSize);
    const WalkShared shared{m_startMark, m_position, m_fastMode, m_stopped, m_saveNow};
    WalkResult result = WalkFrames(
        capture, {job.firstFrame, job.lastFrame, job.step, job.clock, job.pick, job.listed}, shared,
        target, display);
    display.Finish();
    capture.SetInterruptFlag(nullptr);
    // The window reads its capture again once the walk has let go of it, and expects 8-bit
    // pictures whatever depth the images asked for.
    capture.SetPictureOptions(PictureOptions{job.encoding.picture.toneMap, 8});
    EndWalk();
    return result;
}

void RunLifecycle::EndWalk() {
    {
        std::lock_guard lock(m_walkMutex);
        m_onStop = nullptr;
        m_walking = false;
    }
    m_walkEnded.notify_all();
}

void RunLifecycle::End(RunOutcome outcome) {
    // A worker that did not walk.
    EndWalk();
    QObject* const receiver = m_receiver;
    m_outcome = std::move(outcome);
    // Stopped first: once the run is no longer exporting a new run may start at any moment, and
    // nothing of this worker may touch the run state after that.
    m_stopped = true;
    m_exporting = false;
    platform::PostEvent(receiver, WM_EXPORT_ENDED);
}
