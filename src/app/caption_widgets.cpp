/*
 * Gives push buttons, check boxes and option buttons captions that wrap inside their fixed
 * rectangles. Each paintEvent has the style draw the control's frame or indicator without any
 * text, then draws the caption itself into TextArea with the class's word-wrap flags. For a push
 * button TextArea is the style's contents rectangle; for a check box or option button it is the
 * space right of the indicator, after the style's label spacing, over the control's full height.
 * Check boxes and option buttons also draw their own focus frame around the wrapped text and
 * accept a click anywhere in their rectangle.
 */
#include "app/caption_widgets.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/window_units.h"

namespace corvane {

QFont CaptionFont() { return DialogFont(); }

namespace {

// Text area right of an indicator, over the full height of the control.
QRect TextRightOf(const QRect& indicator, int spacing, const QRect& whole) {
    // The width is clamped at 0 when the indicator and spacing already reach the right edge; e.g.
    // indicator right 12, spacing 4, whole right 99: left 17, width 83.
    const int left = indicator.right() + 1 + spacing;
    return QRect(left, whole.top(), qMax(0, whole.right() + 1 - left), whole.height());
}

void DrawFocus(QStylePainter& p, const QWidget* w, const QStyleOptionButton& opt, const QRect& text,
               int flags) {
    if (!w->hasFocus()) return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(opt);
    // The frame hugs the wrapped text as drawn in the area, one pixel wider on each side, clipped
    // to the widget so it never leaves the control.
    focus.rect = w->fontMetrics()
                     .boundingRect(text, flags, w->property("text").toString())
                     .adjusted(-1, 0, 1, 0)
                     .intersected(w->rect());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace

WrapButton::WrapButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

QRect WrapButton::TextArea() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
}

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The text is cleared so that the style draws only the bevel; otherwise it would also draw the
    // caption on one line beneath the wrapped one.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    p.drawItemText(TextArea(), kTextFlags, palette(), isEnabled(), text(), QPalette::ButtonText);
}

WrapCheckBox::WrapCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

QRect WrapCheckBox::TextArea() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    return TextRightOf(indicator, style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this),
                       rect());
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QStyleOptionButton box = opt;
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    const QRect area = TextArea();
    p.drawItemText(area, kTextFlags, palette(), isEnabled(), text(), QPalette::WindowText);
    DrawFocus(p, this, opt, area, kTextFlags);
}

// Any point in the control toggles it, so a click on any line of the wrapped caption counts.
bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

WrapRadioButton::WrapRadioButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {}

QRect WrapRadioButton::TextArea() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, this);
    return TextRightOf(
        indicator, style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, this), rect());
}

void WrapRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QStyleOptionButton dot = opt;
    dot.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, this);
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, dot);
    const QRect area = TextArea();
    p.drawItemText(area, kTextFlags, palette(), isEnabled(), text(), QPalette::WindowText);
    DrawFocus(p, this, opt, area, kTextFlags);
}

bool WrapRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace corvane
