#pragma once
// A program session for a test, on the platform double or on the real platform.
//
//   testkit::StartSession(platform, settings)  writes cvrtinit.txt and starts a session there
//   testkit::TickAt(session, platform, 20, s)  one scheduler tick at 20 February 2021, second s
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <memory>
#include <string>

#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "run/run_scheduler.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane::testkit {

// Writes the settings, starts a session and lets its start-up's queued work run.
inline std::unique_ptr<ProgramSession> StartSession(Platform& platform,
                                                    const SettingsText& settings) {
    ScopedWorkDir::Write("cvrtinit.txt", settings.Bytes());
    auto session = std::make_unique<ProgramSession>(platform);
    session->StartUp();
    QCoreApplication::processEvents();
    return session;
}

// One scheduler tick at that moment of February 2021, and the run it queued, if any.
inline void TickAt(ProgramSession& session, FakePlatform& platform, int day, double seconds) {
    platform.SetClock(2021, 2, day, seconds);
    QMetaObject::invokeMethod(session.findChild<QTimer*>(tick_name::kScheduler), "timeout");
    QCoreApplication::processEvents();
}

}  // namespace corvane::testkit
