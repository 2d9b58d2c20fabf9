// What a run's worker gets when it starts, and the events it posts to the user-interface thread.
#pragma once

#include <QEvent>
#include <atomic>
#include <string>

class RunLifecycle;

// A frame or progress text waits in the hand-off slot.
inline const QEvent::Type WM_EXPORT_PROGRESS = static_cast<QEvent::Type>(QEvent::User + 1);
// The run has ended.
inline const QEvent::Type WM_EXPORT_ENDED = static_cast<QEvent::Type>(QEvent::User + 2);

// Write the frame of the next save test whatever the interval (single-frame export during a run).
extern std::atomic<bool> g_saveNow;

struct ExportJob {
    std::string namePart;  // the movie's name without folder and extension
    std::string folder;    // the output folder followed by one '/'
    int step = 1;          // at least 1
    int firstFrame = 0;
    int lastFrame = 0;  // the end mark: its frame is part of the range
    // The run the job belongs to: the state the worker shares with the user-interface thread,
    // and the way frames, texts and the end reach that thread.
    RunLifecycle* run = nullptr;
};

// The continuous export's worker procedure; it owns the job.
void ExportThreadProc(ExportJob* job);
