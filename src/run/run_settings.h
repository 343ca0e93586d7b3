#pragma once
// The user's settings as the main window shows them and the runs follow them: one object, with a
// signal for each kind of change. The program session loads it at start-up and saves it at Close
// Program, the main window shows and edits it, the scheduler follows its schedule and catch-up
// choice, the run launcher reads a run's inputs from it. A start that ends in an immediate run has
// no window and works on these values alone.
#include <QObject>
#include <QString>
#include <array>
#include <string>

#include "core/clock_reading.h"
#include "run/analysis_run.h"
#include "schedule/fire_rule.h"

namespace corvane {

// The values of the main window's boxes, buttons and Options checks.
struct ControlValues {
    // Until start-up sets them, the captions of the window's design.
    QString siteName = QStringLiteral("Atlanta");       // cityauto
    QString folder = QStringLiteral("c:\\nubra");       // autopath
    QString periodText = QStringLiteral("60");          // Text1
    bool includePriorYears = false;                     // ilyr
    QString yearText = QStringLiteral("2013");          // yrtx
    QString monthText = QStringLiteral("5");            // motx
    QString dayText = QStringLiteral("17");             // datx
    QString clockText = QStringLiteral("12:24:17 PM");  // tmtx
    std::array<bool, 7> dayChecked{true, true, true, true,
                                   true, true, true};  // dayopt, Monday first
    int hour = 0;                                      // hropt: the selected hour, 0..23
    QString minutesText = QStringLiteral("30");        // minaft
    bool closeAfterRun = false;                        // Check1
    // Whether a scheduled window that was missed (the computer asleep, the clock set forward)
    // is made up for by one run as soon as possible. Off unless the user turns it on; saved as
    // line 12 only while on.
    bool catchUpMissedRuns = false;
    // Whether a wake-up timer stands a minute before the next scheduled window, so that a
    // sleeping computer wakes for the run. Off unless the user turns it on; saved as line 13
    // only while on.
    bool wakeForRuns = false;
};

class RunSettings : public QObject {
    Q_OBJECT
  public:
    explicit RunSettings(QObject* parent = nullptr) : QObject(parent) {}

    const ControlValues& Controls() const { return controls_; }
    // Start-up: every value at once.
    void ReplaceControls(const ControlValues& controls);
    // Every edit of a box or button goes through here.
    template <typename Edit>
    void EditControls(Edit edit) {
        edit(controls_);
        emit controlsEdited();
    }
    // A click on an hour button; none selected (-1) leaves the hour as it was.
    void SelectHour(int hour);
    void SetCatchUpMissedRuns(bool on);
    void SetWakeForRuns(bool on);
    // A scheduler tick: the date boxes and the clock box; only the clock box while OFF.
    void TakeDateAndClock(const ClockReading& now);
    void TakeClock(const ClockReading& now);

    // The hour, minutes and days as the fire rule reads them.
    ScheduleControls Schedule() const;
    // Why the site name or the folder cannot be written in code page `codePage` (a message
    // naming the characters); empty when both can.
    std::string NameRefusal(int codePage) const;
    // What a run is made of, as the controls hold it now.
    RunInputs Inputs(int codePage) const;
    // The date boxes and the prior-years choice, as the Test button's seasonal pass reads them
    // (`separator`: the user's decimal separator).
    SeasonalInput SeasonalDates(char separator) const;

  signals:
    // Start-up replaced the values.
    void controlsReplaced();
    // An edit reached the values (from the window itself).
    void controlsEdited();
    // A tick refreshed the date boxes or the clock box.
    void dateAndClockChanged();
    void catchUpChanged(bool on);
    void wakeForRunsChanged(bool on);

  private:
    ControlValues controls_;
};

}  // namespace corvane
