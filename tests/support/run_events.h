#pragma once
// Lets a test's Qt event loop run until something has happened.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace corvane::testkit {

// Processes events until `done` holds or `ms` milliseconds have passed; then what `done` says.
inline bool RunEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

}  // namespace corvane::testkit
