#pragma once
// What the windows share in turning their fixed design into Qt's terms: boxes in twips become
// pixels at the screen's logical resolution, the classic fonts get their stand-ins, and a
// control's text takes a colour of its own.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QStringList>

class QWidget;

namespace corvane {

inline constexpr double kTwipsPerInch = 1440;

// Twips to pixels at `dpi` logical dots per inch, to the nearest pixel (15 twips per pixel at
// 96 dpi).
int TwipsToPixels(int twips, double dpi);

// A box given in twips (left, top, width and height) in pixels: across at `dpiX`, down at `dpiY`.
QRect TwipsToPixels(const QRect& twips, double dpiX, double dpiY);

// The classic dialog font (8.25 pt) is a bitmap font found only on Windows; its metric twins'
// successors stand in for it, in this order.
const QStringList& DialogFontFamilies();
// The stand-ins for the wide sans serif of small marks.
const QStringList& WideFontFamilies();

// The stand-ins are drawn one step smaller than the sizes they replace (7.5 pt for 8.25 pt), so
// that every caption and paragraph stays inside the boxes laid out for the original.
inline constexpr double kDialogFontScale = 7.5 / 8.25;

// The default font with the dialog font's stand-ins, for the design size `designPointSize`
// (drawn at that size times kDialogFontScale).
QFont DialogFont(double designPointSize = 8.25);

// Gives the widget's text `colour`, whichever role its style draws it in (labels, check boxes,
// buttons).
void SetTextColour(QWidget* widget, const QColor& colour);

}  // namespace corvane
