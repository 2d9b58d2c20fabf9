// Run start, walk, stop and end.
#include "run/run_lifecycle.h"

#include "run/capture_globals.h"
#include "run/handoff_display.h"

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
    m_worker.Start([procedure, owned = job.release()] { procedure(owned); });
}

void RunLifecycle::StopAndWait() {
    if (m_exporting) {
        m_stopped = true;
    }
    m_worker.Join();
    m_handoff.Take();
    // A request the stopped run did not reach belongs to it, not to what comes next.
    m_saveNow = false;
}

void RunLifecycle::OnEnded() {
    if (!m_exporting) {
        m_worker.Join();
    }
}

WalkResult RunLifecycle::Walk(const ExportJob& job, WalkTarget& target) {
    MovieCapture& capture = *job.capture;
    // A stop request also cuts short a slow read or a long seek inside the capture.
    capture.SetInterruptFlag(job.flags.stop);
    HandoffDisplay display(m_handoff, m_receiver, job.progressText);
    const WalkShared shared{m_startMark, m_position, m_fastMode, *job.flags.stop,
                            *job.flags.saveNow};
    WalkResult result =
        WalkFrames(capture, {job.firstFrame, job.lastFrame, job.step}, shared, target, display);
    display.Finish();
    capture.SetInterruptFlag(nullptr);
    return result;
}

void RunLifecycle::End(RunOutcome outcome) {
    m_outcome = std::move(outcome);
    // Stopped first: once the run is no longer exporting a new run may start at any moment, and
    // nothing of this worker may touch the run state after that.
    m_stopped = true;
    m_exporting = false;
    platform::PostEvent(m_receiver, WM_EXPORT_ENDED);
}
