// Notifications through org.freedesktop.Notifications on the session bus.
#include "platform/desktop_notices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

class BusNotices final : public DesktopNotices {
public:
    bool Notify(const std::string& summary, const std::string& body) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // The desktop entry lets the notification area show the program's name and icon.
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.stillpick.Stillpick"));
        call << QStringLiteral("Stillpick") << 0U << QStringLiteral("org.stillpick.Stillpick")
             << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList()
             << hints << -1;
        // Sent without waiting for the answer: a busy or missing service never holds the window.
        return bus.send(call);
    }
};

DesktopNotices* g_installed = nullptr;

}  // namespace

DesktopNotices& CurrentDesktopNotices() {
    static BusNotices bus;
    return g_installed ? *g_installed : bus;
}

DesktopNotices* InstallDesktopNotices(DesktopNotices* notices) {
    DesktopNotices* previous = g_installed;
    g_installed = notices;
    return previous;
}

}  // namespace platform
