#pragma once
// Paints a plot's drawing operations into an image. Plot units become pixels in one place
// (PixelMapping, which the plot uses too; PlotMapping in Qt's terms); markers can be drawn from
// pre-rendered stamps, which gives the very pixels that QPainter gives when it draws each point
// and circle on its own, only much faster.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <optional>

#include "graphs/plot.h"

namespace corvane {

// The plot's one mapping from plot units to pixels (PixelMapping), in Qt's terms.
class PlotMapping {
  public:
    // `pixels` is the size of the inside of the plot area, which spans 13890 x 6800 units.
    explicit PlotMapping(QSize pixels) : map_(PixelSize{pixels.width(), pixels.height()}) {}
    std::optional<QPoint> ToPixel(double x, double y) const {
        const std::optional<PixelPoint> p = map_.ToPixel(x, y);
        if (!p) return std::nullopt;
        return QPoint(p->x, p->y);
    }
    double RadiusPixels(double radius) const { return map_.RadiusPixels(radius); }
    int Reach(double radius) const { return map_.Reach(radius); }

  private:
    PixelMapping map_;
};

// The font of the window and of the texts in the plot, standing in for MS Sans Serif 8.25 pt
// at the screen's logical `dpi`.
QFont GraphFont(double dpi);

enum class RenderMode { OneByOne, Stamps };

// Performs `ops` on `image` (Format_RGB32). Clear fills the image with white. A plot computed
// for other pixels than the image's may lack markers that the image would show.
void RenderPlot(QImage& image, const std::vector<DrawOp>& ops,
                const std::vector<std::string>& texts, const QFont& font,
                RenderMode mode = RenderMode::Stamps);

}  // namespace corvane
