/*
 * Shows a plot in a sunken frame by painting its drawing operations once into a kept white image
 * the size of the frame's inside, then drawing that image on every paint event. ShowPlot replaces
 * the image, resizeEvent gives the first blank picture its size, and the context menu copies the
 * image to the clipboard or saves it as PNG, with a failed save reported through the message sink.
 */
#include "graphs/plot_area.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <utility>

#include "graphs/plot_render.h"

namespace corvane {

PlotArea::PlotArea(const QFont& plotFont, MessageSink showMessage, QWidget* parent)
    : QFrame(parent), plotFont_(plotFont), showMessage_(std::move(showMessage)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void PlotArea::ShowPlot(const PlotResult& plot) {
    QImage picture(contentsRect().size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Stamps mode lets the renderer set single points and small circles straight into the image's
    // pixels instead of going through the painter.
    RenderPlot(picture, plot.ops, plot.texts, plotFont_, RenderMode::Stamps);
    // The old picture is replaced only once the new one is fully painted; update() then schedules
    // the repaint that shows it.
    picture_ = std::move(picture);
    update();
}

void PlotArea::CopyPicture() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture_);
}

bool PlotArea::SavePicture(const QString& path) const {
    if (picture_.save(path, "PNG")) return true;
    if (showMessage_) {
        showMessage_("The graph could not be saved as " + path.toStdString() + ".");
    }
    return false;
}

void PlotArea::paintEvent(QPaintEvent* event) {
    // The base class draws the sunken border first; the picture goes at the inside's top-left so
    // it never covers that border.
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), picture_);
}

void PlotArea::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (picture_.size() != contentsRect().size()) {
        // The plot area never changes size after it is laid out; this only gives the first,
        // empty picture its size.
        QImage blank(contentsRect().size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        picture_ = std::move(blank);
    }
}

void PlotArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    QAction* save = menu.addAction(QStringLiteral("Save as PNG..."));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) {
        CopyPicture();
    } else if (chosen == save) {
        QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PNG"),
                                                    QStringLiteral("graph.png"),
                                                    QStringLiteral("PNG images (*.png)"));
        // An empty path means the dialog was cancelled, so nothing is saved and no message is
        // shown.
        if (path.isEmpty()) return;
        // The suffix check ignores case, so "G.PNG" stays as it is while "graph" becomes
        // "graph.png".
        if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
            path += QStringLiteral(".png");
        }
        SavePicture(path);
    }
}

}  // namespace corvane
