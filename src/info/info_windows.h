#pragma once
// The About and Help windows: static texts and an OK button that closes the window.
#include <QWidget>

namespace corvane {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    // Shows the About window: creates it when none is open, otherwise brings the open one to
    // the front. `parent` (the main window) takes it along when it closes.
    static AboutWindow* Open(QWidget* parent = nullptr);
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows the Help window: creates it when none is open, otherwise brings it to the front.
    static HelpWindow* Open(QWidget* parent = nullptr);
};

}  // namespace corvane
