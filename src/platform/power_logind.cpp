// Linux: the login manager (systemd-logind) holds off sleep while the program holds the file
// descriptor that its Inhibit call returned; closing it gives the request back, and so does
// the end of the process. Without a system bus or a login manager the call fails and nothing
// happens. Waking the computer at a set moment needs the real-time clock's alarm, which only
// the administrator may set: not done.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include "platform/power.h"

namespace corvane::power {

namespace {

struct Inhibitor {
    bool wanted = false;
    int generation = 0;  // the request an answer belongs to
    QDBusUnixFileDescriptor held;
};

Inhibitor& State() {
    static Inhibitor state;
    return state;
}

}  // namespace

void KeepSystemAwake(bool on) {
    Inhibitor& state = State();
    if (on == state.wanted) return;
    state.wanted = on;
    ++state.generation;
    if (!on) {
        state.held = QDBusUnixFileDescriptor();  // the last copy closes the descriptor
        return;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Corvane-NB")
         << QStringLiteral("rovix.exe is running") << QStringLiteral("block");
    // Asked without waiting: the answer is taken when it comes, and only while still wanted.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    const int generation = state.generation;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [generation](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
                         Inhibitor& now = State();
                         if (reply.isValid() && now.wanted && now.generation == generation) {
                             now.held = reply.value();
                         }
                         w->deleteLater();
                     });
}

bool SetSystemWakeTimer(std::optional<std::int64_t> utcMilliseconds) { return !utcMilliseconds; }

}  // namespace corvane::power
