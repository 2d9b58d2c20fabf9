// The events a run posts to the window that started it.
#pragma once

#include <QEvent>

// Frames, progress or the position wait in the run's hand-off slot.
inline const QEvent::Type WM_EXPORT_PROGRESS = static_cast<QEvent::Type>(QEvent::User + 1);
// The run has ended.
inline const QEvent::Type WM_EXPORT_ENDED = static_cast<QEvent::Type>(QEvent::User + 2);
