#pragma once
// The main window cvmain: the user's settings, start-up, the run, Close Program and the two
// one-second ticks.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "analysis/seasonal_analysis.h"
#include "app/caption_widgets.h"
#include "app/program_state.h"
#include "platform/platform.h"

class QGroupBox;
class QButtonGroup;

namespace corvane {

class FireGate;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up (the load event), before the window is first shown. True when the program must
    // end at once: an immediate run was requested in imcode.txt and has been made.
    bool StartUp();

    // Command4 Click: one analysis run. Never starts while another run is in progress; a
    // scheduled run that falls due meanwhile follows as soon as that run has ended.
    void Run();

    // Command5 Click: saves the settings and ends the program. False (and nothing written, the
    // program going on) when the period box holds no whole number in the 16-bit range.
    bool CloseProgram();

    ProgramState& State() { return state_; }
    // True once Close Program or the window's close has ended the program.
    bool Ended() const { return ended_; }

  signals:
    // The program must end: Close Program ran or the window was closed.
    void programEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls(QWidget* client);
    void BuildMenus();
    QRect Twips(int left, int top, int width, int height) const;
    QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                     bool wrap = true);
    QLineEdit* AddBox(QWidget* parent, const char* name, const QString& text, QRect geometry,
                      const QString& accessibleName, bool centred);

    // Scheduler display states ON and OFF.
    void SetDisplayState(bool on);
    void SchedulerSwitch();  // Command1 Click
    void SchedulerTick();    // Timer1
    void ClockTick();        // Timer2
    void HourClicked();      // hropt Click
    void RunOnce();
    void FillDateAndClock();
    void SeasonalPassBeforeRun();
    void Unload();
    void Message(const std::string& text) { platform_.ShowMessage(text); }
    bool WriteOrSay(const char* file, const std::string& bytes, const std::string& consequence);

    void TestClicked();     // Command2
    void HistoryClicked();  // Command3
    void ManagerClicked();  // Command6
    SeasonalInput DateInput() const;

    void OpenGraphs();
    void OpenAbout();
    void OpenHelp();

    Platform& platform_;
    ProgramState state_;
    std::unique_ptr<FireGate> gate_;
    bool runInProgress_ = false;
    bool scheduledRunPending_ = false;  // fell due while a run was in progress
    bool unloaded_ = false;
    bool ended_ = false;

    QLineEdit* cityauto_ = nullptr;
    QLineEdit* autopath_ = nullptr;
    QLineEdit* text1_ = nullptr;
    WrapCheckBox* ilyr_ = nullptr;
    QLineEdit* yrtx_ = nullptr;
    QLineEdit* motx_ = nullptr;
    QLineEdit* datx_ = nullptr;
    QLineEdit* tmtx_ = nullptr;
    QLineEdit* minaft_ = nullptr;
    std::array<WrapCheckBox*, 7> dayopt_{};
    std::array<WrapRadioButton*, 24> hropt_{};
    std::array<WrapButton*, 7> command_{};  // Command1..Command6 at indices 1..6
    WrapCheckBox* check1_ = nullptr;
    QLabel* label8_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* alignTimer_ = nullptr;  // one extra scheduler tick just inside a window's opening

    QPointer<QWidget> graphWindow_;
    QPointer<QWidget> aboutWindow_;
    QPointer<QWidget> helpWindow_;
};

}  // namespace corvane
