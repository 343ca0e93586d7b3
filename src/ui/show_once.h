#pragma once
// A secondary window that exists at most once: the first request creates and shows it, every
// further one brings the open window to the front.
#include <QPointer>
#include <QWidget>

namespace corvane {

// Shows the window, restoring it when minimised, and puts it in front of the others.
inline void BringToFront(QWidget& window) {
    if (window.isMinimized()) {
        window.showNormal();
    } else {
        window.show();
    }
    window.raise();
    window.activateWindow();
}

// Brings the window held in `slot` to the front, first creating it with `make` when there is
// none. A made widget becomes a window of its own that is discarded on closing, which empties
// the slot. `make` may return null, to show nothing.
template <typename Make>
void ShowOnce(QPointer<QWidget>& slot, Make make) {
    if (!slot) {
        QWidget* window = make();
        if (!window) return;
        if (!window->isWindow()) window->setWindowFlag(Qt::Window, true);
        window->setAttribute(Qt::WA_DeleteOnClose);
        slot = window;
    }
    BringToFront(*slot);
}

}  // namespace corvane
