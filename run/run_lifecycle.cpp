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
    m_outcome = {};
    // A request of an earlier run never carries over into this one.
    m_shared.saveNow = false;
    m_stopped = false;
    g_exporting = true;
    m_worker.Start([procedure, owned = job.release()] { procedure(owned); });
}

void RunLifecycle::StopAndWait() {
    if (g_exporting) {
        m_stopped = true;
    }
    m_worker.Join();
    m_handoff.Take();
    // A request the stopped run did not reach belongs to it, not to what comes next.
    m_shared.saveNow = false;
}

void RunLifecycle::OnEnded() {
    if (!g_exporting) {
        m_worker.Join();
    }
}

WalkResult RunLifecycle::Walk(const ExportJob& job, WalkTarget& target) {
    // A stop request also cuts short a slow read or a long seek inside the capture.
    g_capture.SetInterruptFlag(&m_stopped);
    HandoffDisplay display(m_handoff, m_receiver);
    const WalkResult result =
        WalkFrames(g_capture, {job.firstFrame, job.lastFrame, job.step}, m_shared, target, display);
    display.Finish();
    g_capture.SetInterruptFlag(nullptr);
    return result;
}

void RunLifecycle::End(RunOutcome outcome) {
    m_outcome = std::move(outcome);
    // Stopped first: once g_exporting is clear a new run may start at any moment, and nothing of
    // this worker may touch the run state after that.
    m_stopped = true;
    g_exporting = false;
    platform::PostEvent(m_receiver, WM_EXPORT_ENDED);
}
