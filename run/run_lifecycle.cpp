// Run start, walk, stop and end.
#include "run/run_lifecycle.h"

#include "run/handoff_display.h"
#include "source/movie_capture.h"

RunState RunLifecycle::State() const {
    if (!m_worker.IsStarted()) {
        return RunState::Idle;
    }
    return m_stopped ? RunState::Stopping : RunState::Running;
}

bool RunLifecycle::CanStart() const {
    return State() == RunState::Idle;
}

void RunLifecycle::Start(void (*procedure)(ExportJob*), std::unique_ptr<ExportJob> job) {
    job->run = this;
    job->flags = {&m_stopped, &m_saveNow};
    m_outcome = {};
    // A request of an earlier run never carries over into this one.
    m_saveNow = false;
    m_stopped = false;
    m_exporting = true;
    {
        std::lock_guard lock(m_walkMutex);
        m_walking = true;
    }
    m_worker.Start([procedure, owned = job.release()] { procedure(owned); });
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
    capture.SetInterruptFlag(job.flags.stop);
    HandoffDisplay display(m_handoff, m_receiver, job.progressText, job.shownSize);
    const WalkShared shared{m_startMark, m_position, m_fastMode, *job.flags.stop,
                            *job.flags.saveNow};
    WalkResult result =
        WalkFrames(capture, {job.firstFrame, job.lastFrame, job.step, job.clock, job.pick}, shared,
                   target, display);
    display.Finish();
    capture.SetInterruptFlag(nullptr);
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
    m_outcome = std::move(outcome);
    // Stopped first: once the run is no longer exporting a new run may start at any moment, and
    // nothing of this worker may touch the run state after that.
    m_stopped = true;
    m_exporting = false;
    platform::PostEvent(m_receiver, WM_EXPORT_ENDED);
}
