// Desktop notifications: a line in the desktop's notification area, through the freedesktop
// notification service on the session bus where one runs. Tests install their own receiver.
#pragma once

#include <string>

namespace platform {

class DesktopNotices {
public:
    virtual ~DesktopNotices() = default;
    // Shows a notification with a summary and a body; false when no service could be asked.
    // Never waits for the service.
    virtual bool Notify(const std::string& summary, const std::string& body) = 0;
};

// The notices in use: the session bus's notification service unless a test installed its own.
DesktopNotices& CurrentDesktopNotices();
// Installs other notices (nullptr restores the real ones); returns the previous ones.
DesktopNotices* InstallDesktopNotices(DesktopNotices* notices);

}  // namespace platform
