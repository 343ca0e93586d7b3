#include "graphs/plot_render.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStaticText>
#include <QString>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/window_units.h"

namespace corvane {

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
QRgb ToQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }

// Pixel offsets (from the centre) that a one-pixel circle of one radius sets.
using Stamp = std::vector<QPoint>;

// Largest circle drawn from a stamp; larger ones go to the painter.
constexpr double kMaxStampRadius = 40;

// Wider than any text of the plot (the numbers have at most a few characters).
constexpr int kMaxTextPixels = 400;

void DrawCircleWithPainter(QPainter& p, QPoint centre, double radius, const QColor& colour,
                           int penWidth) {
    p.setPen(QPen(colour, penWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(centre), radius, radius);
}

Stamp MakeStamp(double radius) {
    const int half = static_cast<int>(std::ceil(radius)) + 4;
    QImage img(2 * half + 1, 2 * half + 1, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        DrawCircleWithPainter(p, QPoint(half, half), radius, Qt::white, 1);
    }
    Stamp stamp;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (line[x] != qRgb(0, 0, 0)) stamp.emplace_back(x - half, y - half);
        }
    }
    return stamp;
}

class Renderer {
  public:
    Renderer(QImage& image, const std::vector<std::string>& texts, const QFont& font,
             RenderMode mode)
        : image_(image),
          texts_(texts),
          font_(font),
          ascent_(QFontMetrics(font, &image).ascent()),
          lineHeight_(QFontMetrics(font, &image).height() + 2),
          width_(image.width()),
          height_(image.height()),
          mode_(mode),
          map_(image.size()) {}
    ~Renderer() { EndPainter(); }

    void Run(const std::vector<DrawOp>& ops) {
        for (const DrawOp& op : ops) Do(op);
    }

  private:
    void Do(const DrawOp& op) {
        switch (op.kind) {
            case DrawOp::Kind::Clear:
                EndPainter();
                image_.fill(Qt::white);
                penWidth_ = 1;
                textColour_ = Qt::black;
                return;
            case DrawOp::Kind::PenWidth:
                penWidth_ = std::max(1, static_cast<int>(op.aux));
                return;
            case DrawOp::Kind::TextColour:
                textColour_ = ToQColor(op.colour);
                return;
            case DrawOp::Kind::Line: {
                const auto a = map_.ToPixel(op.x, op.y);
                const auto b = map_.ToPixel(op.x2, op.y2);
                if (!a || !b) return;
                QPainter& p = Painter();
                QPen pen(ToQColor(op.colour), penWidth_);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                p.drawLine(*a, *b);
                return;
            }
            case DrawOp::Kind::Marker: {
                const auto c = map_.ToPixel(op.x, op.y);
                if (!c) return;
                Point(*c, op.colour);
                for (const double radius : kMarkerRadii) Circle(*c, radius, op.colour);
                return;
            }
            case DrawOp::Kind::Text: {
                const auto c = map_.ToPixel(op.x, op.y);
                if (!c || op.aux < 0 || static_cast<std::size_t>(op.aux) >= texts_.size()) {
                    return;
                }
                // A text that starts beyond the image, or ends before it, shows nothing.
                if (mode_ == RenderMode::Stamps &&
                    (c->x() >= width_ || c->y() >= height_ || c->y() + lineHeight_ < 0 ||
                     (c->x() < 0 && c->x() + kMaxTextPixels < 0))) {
                    return;
                }
                QPainter& p = Painter();
                p.setPen(textColour_);
                p.drawStaticText(*c, StaticText(texts_[static_cast<std::size_t>(op.aux)]));
                return;
            }
        }
    }

    void Point(QPoint c, Rgb colour) {
        if (mode_ == RenderMode::Stamps && penWidth_ == 1) {
            EndPainter();
            SetPixel(c.x(), c.y(), ToQRgb(colour));
            return;
        }
        QPainter& p = Painter();
        p.setPen(QPen(ToQColor(colour), penWidth_));
        p.drawPoint(c);
    }

    // A circle of `radius` horizontal units around the pixel `c`.
    void Circle(QPoint c, double radius, Rgb colour) {
        const double r = map_.RadiusPixels(radius);
        if (!std::isfinite(r)) return;
        // The painter clips a circle that crosses the image's edge its own way, so only circles
        // well inside the image come from stamps; one wholly outside sets no pixel at all.
        const int reach = map_.Reach(radius);
        const bool fast =
            mode_ == RenderMode::Stamps && penWidth_ == 1 && r >= 0 && r <= kMaxStampRadius;
        if (fast && (c.x() + reach < 0 || c.y() + reach < 0 || c.x() - reach >= width_ ||
                     c.y() - reach >= height_)) {
            return;
        }
        const bool inside = c.x() - reach >= 0 && c.y() - reach >= 0 && c.x() + reach < width_ &&
                            c.y() + reach < height_;
        if (fast && inside) {
            EndPainter();
            const Stamp& stamp = StampFor(r);
            const QRgb rgb = ToQRgb(colour);
            QRgb* centre = Bits() + static_cast<std::ptrdiff_t>(c.y()) * stride_ + c.x();
            for (const QPoint& d : stamp) {
                centre[static_cast<std::ptrdiff_t>(d.y()) * stride_ + d.x()] = rgb;
            }
            return;
        }
        DrawCircleWithPainter(Painter(), c, r, ToQColor(colour), penWidth_);
    }

    // The plot repeats a few short texts (day and axis numbers) many times: lay each out once.
    const QStaticText& StaticText(const std::string& text) {
        auto it = staticTexts_.find(text);
        if (it == staticTexts_.end()) {
            QStaticText st(QString::fromStdString(text));
            st.setTextFormat(Qt::PlainText);
            st.prepare(QTransform(), font_);
            it = staticTexts_.emplace(text, std::move(st)).first;
        }
        return it->second;
    }

    QPainter& Painter() {
        if (!painter_.isActive()) {
            painter_.begin(&image_);
            painter_.setRenderHint(QPainter::Antialiasing, false);
            painter_.setRenderHint(QPainter::TextAntialiasing, true);
            painter_.setFont(font_);
            painter_.setBackgroundMode(Qt::TransparentMode);
            bits_ = nullptr;  // fetched again after the painter is done
        }
        return painter_;
    }

    void EndPainter() {
        if (painter_.isActive()) painter_.end();
    }

    // The image's pixels for writing; only while no painter is active.
    QRgb* Bits() {
        if (bits_ == nullptr) {
            bits_ = image_.bits();
            stride_ =
                static_cast<int>(image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)));
        }
        return reinterpret_cast<QRgb*>(bits_);
    }

    void SetPixel(int x, int y, QRgb colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        Bits()[static_cast<std::ptrdiff_t>(y) * stride_ + x] = colour;
    }

    // A plot uses a handful of radii; a short list beats any lookup structure.
    const Stamp& StampFor(double r) {
        for (const auto& [radius, stamp] : stamps_) {
            if (radius == r) return stamp;
        }
        stamps_.emplace_back(r, MakeStamp(r));
        return stamps_.back().second;
    }

    QImage& image_;
    const std::vector<std::string>& texts_;
    QFont font_;
    int ascent_;
    int lineHeight_;
    int width_;
    int height_;
    RenderMode mode_;
    PlotMapping map_;
    QPainter painter_;
    int penWidth_ = 1;
    QColor textColour_ = Qt::black;
    uchar* bits_ = nullptr;
    int stride_ = 0;
    std::vector<std::pair<double, Stamp>> stamps_;
    std::unordered_map<std::string, QStaticText> staticTexts_;
};

}  // namespace

QFont GraphFont(double dpi) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies(DialogFontFamilies());
    // 7.5 pt (10 pixels at 96 dpi) keeps every caption inside the boxes laid out for MS Sans
    // Serif 8.25 pt.
    font.setPixelSize(std::max(6, static_cast<int>(std::lround(7.5 * dpi / 72.0))));
    return font;
}

void RenderPlot(QImage& image, const std::vector<DrawOp>& ops,
                const std::vector<std::string>& texts, const QFont& font, RenderMode mode) {
    Renderer r(image, texts, font, mode);
    r.Run(ops);
}

}  // namespace corvane
