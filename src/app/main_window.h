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
#include "app/control_slots.h"
#include "app/program_state.h"
#include "platform/platform.h"

class QGroupBox;
class QButtonGroup;

namespace corvane {

class FireGate;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // When the boxes, buttons and menus are built: at once, or when the window is first shown,
    // so that a start that ends in an immediate run does not build them at all.
    enum class Controls { AtOnce, WhenShown };

    explicit MainWindow(Platform& platform, QWidget* parent = nullptr,
                        Controls controls = Controls::AtOnce);
    ~MainWindow() override;

    // The first showing builds the controls that are not built yet.
    void setVisible(bool visible) override;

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
    void BuildWindow();
    void BuildControls(QWidget* client);
    void BuildMenus();
    QRect Twips(int left, int top, int width, int height) const;
    QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                     bool wrap = true);
    QLineEdit* AddBox(QWidget* parent, const char* name, TextSlot& slot, QRect geometry,
                      const QString& accessibleName, bool centred);

    // Scheduler display states ON and OFF.
    void SetDisplayState(bool on);
    void ShowDisplayState();  // the captions of the state on the built controls
    void SchedulerSwitch();   // Command1 Click
    void SchedulerTick();     // Timer1
    void ClockTick();         // Timer2
    void HourClicked();       // hropt Click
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

    // The controls' values, with the captions of the design until start-up sets them.
    TextSlot cityauto_{"Atlanta"};
    TextSlot autopath_{"c:\\nubra"};
    TextSlot text1_{"60"};
    CheckSlot ilyr_;
    TextSlot yrtx_{"2013"};
    TextSlot motx_{"5"};
    TextSlot datx_{"17"};
    TextSlot tmtx_{"12:24:17 PM"};
    TextSlot minaft_{"30"};
    std::array<CheckSlot, 7> dayopt_{CheckSlot(true), CheckSlot(true), CheckSlot(true),
                                     CheckSlot(true), CheckSlot(true), CheckSlot(true),
                                     CheckSlot(true)};
    ChoiceSlot hropt_{0};
    CheckSlot check1_;
    bool displayOn_ = false;  // the scheduler display state last set

    // The built controls (none before BuildWindow).
    bool built_ = false;
    std::array<WrapButton*, 7> command_{};  // Command1..Command6 at indices 1..6
    QLabel* label8_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* alignTimer_ = nullptr;  // one extra scheduler tick just inside a window's opening

    QPointer<QWidget> graphWindow_;
    QPointer<QWidget> aboutWindow_;
    QPointer<QWidget> helpWindow_;
};

}  // namespace corvane
