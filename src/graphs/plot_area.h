#pragma once
// The plot area `pic`: a sunken frame whose inside shows the kept picture. The picture stays
// until the next plot replaces it; a right click offers to copy it or save it as PNG.
#include <QFont>
#include <QFrame>
#include <QImage>
#include <functional>
#include <string>

#include "graphs/plot.h"

namespace corvane {

class PlotArea : public QFrame {
  public:
    using MessageSink = std::function<void(const std::string&)>;

    PlotArea(const QFont& plotFont, MessageSink showMessage, QWidget* parent);

    // Paints the operations into a new picture of the inside's size and keeps it.
    void ShowPlot(const PlotResult& plot);
    const QImage& Picture() const { return picture_; }

    void CopyPicture() const;
    // Saves the kept picture; a failure is told through the message sink.
    bool SavePicture(const QString& path) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QFont plotFont_;
    MessageSink showMessage_;
    QImage picture_;
};

}  // namespace corvane
