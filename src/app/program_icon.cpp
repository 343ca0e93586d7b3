#include "app/program_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QString>
#include <optional>

// The resource sits in a static library: register it before the first use.
static void InitProgramIconResource() { Q_INIT_RESOURCE(program_icon); }

namespace corvane {

namespace {

// Reads the embedded images only when a window first asks for the icon: building a QIcon from
// files looks for icon plugins and decodes every image, which a start that shows no window (an
// immediate run) would pay for nothing.
class EmbeddedIconEngine : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("corvane-embedded"); }
    QIconEngine* clone() const override { return new EmbeddedIconEngine; }

  private:
    const QIcon& Icon() {
        if (!icon_) {
            static const bool registered = (InitProgramIconResource(), true);
            (void)registered;
            icon_.emplace();
            for (int size : {16, 32, 48, 64, 128, 256}) {
                icon_->addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
            }
        }
        return *icon_;
    }

    std::optional<QIcon> icon_;
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new EmbeddedIconEngine); }

}  // namespace corvane
