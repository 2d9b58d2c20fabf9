// The desktop notification as the notification service receives it: the real session-bus call,
// on a bus of the test's own with a stand-in for the service.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <cstdlib>

#include "platform/desktop_notices.h"
#include "tests/support/event_wait.h"

namespace {

// What org.freedesktop.Notifications receives.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList calls;

public slots:
    uint Notify(const QString& application, uint replaces, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        calls.push_back(QStringList{application, QString::number(replaces), icon, summary, body,
                                    QString::number(actions.size()),
                                    hints.value("desktop-entry").toString(),
                                    QString::number(timeout)}
                            .join(" | "));
        return 1;
    }
};

TEST(DesktopNotices, TheSessionBusServiceGetsTheNotification) {
    // A bus of the test's own, before anything has asked for the session bus.
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(bus.waitForStarted()) << "dbus-daemon (package dbus-daemon) did not start";
    ASSERT_TRUE(bus.waitForReadyRead(testing_support::kEventWaitMs));
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);

    NotificationService service;
    QDBusConnection own = QDBusConnection::connectToBus(QString::fromUtf8(address), "service");
    ASSERT_TRUE(own.isConnected());
    ASSERT_TRUE(own.registerObject("/org/freedesktop/Notifications", &service,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(own.registerService("org.freedesktop.Notifications"));

    EXPECT_TRUE(platform::CurrentDesktopNotices().Notify("Export finished",
                                                         "Export finished: 31 images written"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !service.calls.isEmpty(); }, testing_support::kEventWaitMs));
    EXPECT_EQ(service.calls,
              QStringList{"Stillpick | 0 | org.stillpick.Stillpick | Export finished | Export "
                          "finished: 31 images written | 0 | org.stillpick.Stillpick | -1"});
    QDBusConnection::disconnectFromBus("service");
    bus.terminate();
    bus.waitForFinished(testing_support::kEventWaitMs);
}

}  // namespace

#include "desktop_notices_test.moc"
