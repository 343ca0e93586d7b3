#pragma once
// Paints a plot's drawing operations into an image. Plot units become pixels in one place
// (PlotMapping); markers can be drawn from pre-rendered stamps, which gives the very pixels that
// QPainter gives when it draws each point and circle on its own, only much faster.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <optional>

#include "graphs/plot.h"

namespace corvane {

class PlotMapping {
  public:
    // `pixels` is the size of the inside of the plot area, which spans 13890 x 6800 units.
    explicit PlotMapping(QSize pixels);
    // The pixel of a point in plot units; empty for a point that is not a finite number.
    // Points far outside the surface are pulled in to a distance that still lies outside it.
    std::optional<QPoint> ToPixel(double x, double y) const;
    // A radius in horizontal plot units, in pixels.
    double RadiusPixels(double radius) const { return radius * sx_; }

  private:
    double sx_;
    double sy_;
};

// The font of the window and of the texts in the plot, standing in for MS Sans Serif 8.25 pt
// at the screen's logical `dpi`.
QFont GraphFont(double dpi);

enum class RenderMode { OneByOne, Stamps };

// Performs `ops` on `image` (Format_RGB32). Clear fills the image with white.
void RenderPlot(QImage& image, const std::vector<DrawOp>& ops,
                const std::vector<std::string>& texts, const QFont& font,
                RenderMode mode = RenderMode::Stamps);

}  // namespace corvane
