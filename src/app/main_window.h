#pragma once
// The main window cvmain: builds the controls, binds them to the settings model both ways, shows
// the scheduler display state and the status the program session reports, and hands the session
// and the run launcher their clicks; the viewer buttons and the menus open what they show
// themselves (main_window_viewers.cpp). It decides nothing itself.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenuBar;

namespace corvane {

class Platform;
class ProgramSession;
class RunSettings;
class WrapButton;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(ProgramSession& session, Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Another start of the program in this folder, handed over to this one: the request it
    // found runs here, or else this window comes forward (shown from the tray, restored from
    // the task bar, raised and activated). False when the program is ending.
    bool AnswerAnotherStart();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls(QWidget* client);
    void BuildMenus();
    void BuildOptionsMenu(QMenuBar* bar);
    void BuildStatusLine();
    void FitStatusLine();
    void BindControls();
    QRect Twips(int left, int top, int width, int height) const;
    QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                     bool wrap = true);
    QLineEdit* AddBox(QWidget* parent, const char* name, QRect geometry,
                      const QString& accessibleName, bool centred);

    // The settings on the controls.
    void ShowControls();
    void ShowDateAndClock();
    void ShowDisplayState(bool on);
    void ShowStatus();
    bool ShowingValues() const;

    void ShowLongRunLimit(std::optional<int> hours);
    void AskLongRunLimit(bool checked);

    // The viewers (main_window_viewers.cpp).
    void BindViewerButtons(QAbstractButton* test, QAbstractButton* history,
                           QAbstractButton* manager);
    void Test();
    void OpenGraphs();
    void OpenAbout();
    void OpenHelp();
    void OpenRunHistory();
    void CloseSecondaryWindows();

    ProgramSession& session_;
    RunSettings& settings_;
    Platform& platform_;

    QLineEdit* siteNameBox_ = nullptr;
    QLineEdit* folderBox_ = nullptr;
    QLineEdit* periodBox_ = nullptr;
    QAbstractButton* includePriorYearsBox_ = nullptr;
    QLineEdit* yearBox_ = nullptr;
    QLineEdit* monthBox_ = nullptr;
    QLineEdit* dayBox_ = nullptr;
    QLineEdit* clockBox_ = nullptr;
    std::array<QAbstractButton*, 7> dayBoxes_{};
    QButtonGroup* hourButtons_ = nullptr;
    QLineEdit* minutesBox_ = nullptr;
    QAbstractButton* closeAfterRunBox_ = nullptr;
    WrapButton* schedulerSwitch_ = nullptr;
    QLabel* schedulerStateLabel_ = nullptr;
    QWidget* statusTexts_ = nullptr;
    QLabel* nextRunLabel_ = nullptr;
    QLabel* lastRunLabel_ = nullptr;
    QAction* catchUpAction_ = nullptr;
    QAction* longRunAction_ = nullptr;
    QAction* wakeAction_ = nullptr;
    bool dateAndClockStale_ = false;  // a refresh came while the window was minimised

    QPointer<QWidget> graphWindow_;
    QPointer<QWidget> aboutWindow_;
    QPointer<QWidget> helpWindow_;
    QPointer<QWidget> historyWindow_;
};

}  // namespace corvane
