// What a second's tick costs the shown main window: the clock box is repainted and nothing else
// (not the window beneath it), with the scheduler ON and OFF. The tick is driven by hand on the
// platform double's clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// Counts the paint events of every widget, by object name (or class name when it has none).
class PaintCounter : public QObject {
  public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    std::map<std::string, int> painted;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QString name = watched->objectName();
            ++painted[(name.isEmpty() ? QString(watched->metaObject()->className()) : name)
                          .toStdString()];
        }
        return false;
    }
};

// Lets queued updates reach the screen.
void Settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Settles until a while passes without any paint: on a loaded machine the first showing of the
// window may still be painting after one Settle, and its paints are not the tick's.
void SettleUntilQuiet() {
    for (int tries = 0; tries < 100; ++tries) {
        PaintCounter counter;
        Settle();
        if (counter.painted.empty()) return;
    }
}

class MainWindowRepaint : public ::testing::TestWithParam<int> {};

TEST_P(MainWindowRepaint, ATickRepaintsTheClockBoxOnly) {
    const int schedulerOn = GetParam();
    Dir dir;
    // Every day at an hour that is not now: no run, no missed window.
    Dir::Write("cvrtinit.txt",
               testkit::SettingsText{.hour = "21", .schedulerOn = schedulerOn == 1}.Bytes());
    FakePlatform platform;
    platform.SetClock(2021, 2, 20, 9 * 3600);
    ProgramSession controller(platform);
    ASSERT_FALSE(controller.StartUp());
    ASSERT_TRUE(platform.messages.empty());
    MainWindow window(controller, platform);
    window.show();
    SettleUntilQuiet();
    auto* tick =
        controller.findChild<QTimer*>(schedulerOn ? tick_name::kScheduler : tick_name::kClock);
    ASSERT_NE(tick, nullptr);
    ASSERT_TRUE(tick->isActive());
    for (int second = 1; second <= 3; ++second) {
        platform.SetClock(2021, 2, 20, 9 * 3600 + second);
        PaintCounter counter;
        QMetaObject::invokeMethod(tick, "timeout");
        Settle();
        ASSERT_EQ(counter.painted, (std::map<std::string, int>{{control_name::kClock, 1}}))
            << "second " << second;
    }
    // An unchanged clock repaints nothing.
    PaintCounter counter;
    QMetaObject::invokeMethod(tick, "timeout");
    Settle();
    EXPECT_TRUE(counter.painted.empty());

    // The box covers its rectangle in the window's colour: it looks as it would without.
    auto* clock = window.findChild<QWidget*>(control_name::kClock);
    const QImage covered = window.grab().toImage();
    clock->setAutoFillBackground(false);
    EXPECT_EQ(window.grab().toImage(), covered);
    controller.Quit();
}

INSTANTIATE_TEST_SUITE_P(SchedulerOffAndOn, MainWindowRepaint, ::testing::Values(0, 1));

}  // namespace
}  // namespace corvane
