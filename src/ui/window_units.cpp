#include "ui/window_units.h"

#include <QPalette>
#include <QWidget>

namespace corvane {

// At 96 dpi, 15 twips give 15 × 96 / 1440 = 1 pixel.
int TwipsToPixels(int twips, double dpi) { return qRound(twips * dpi / kTwipsPerInch); }

QRect TwipsToPixels(const QRect& twips, double dpiX, double dpiY) {
    // Each of the four numbers is rounded on its own, so the right edge follows from the rounded
    // width rather than from a rounded edge.
    return QRect(TwipsToPixels(twips.left(), dpiX), TwipsToPixels(twips.top(), dpiY),
                 TwipsToPixels(twips.width(), dpiX), TwipsToPixels(twips.height(), dpiY));
}

const QStringList& DialogFontFamilies() {
    static const QStringList families = {"Liberation Sans", "Arial", "DejaVu Sans"};
    return families;
}

const QStringList& WideFontFamilies() {
    static const QStringList families = {"Verdana", "DejaVu Sans", "Liberation Sans"};
    return families;
}

QFont DialogFont(double designPointSize) {
    QFont font;
    font.setFamilies(DialogFontFamilies());
    font.setPointSizeF(designPointSize * kDialogFontScale);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

}  // namespace corvane
