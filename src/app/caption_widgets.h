#pragma once
// Buttons, check boxes and option buttons whose caption wraps inside their fixed box, as the
// captions of the main window need. The caption stays the control's text().
#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>

namespace corvane {

// The font of the main window's controls: the dialog font's stand-in.
QFont CaptionFont();

class WrapButton : public QPushButton {
    Q_OBJECT
  public:
    WrapButton(const QString& caption, QWidget* parent);
    // Where the caption is drawn (word-wrapped, centred).
    QRect TextArea() const;
    static constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class WrapCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    WrapCheckBox(const QString& caption, QWidget* parent);
    QRect TextArea() const;
    static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

class WrapRadioButton : public QRadioButton {
    Q_OBJECT
  public:
    WrapRadioButton(const QString& caption, QWidget* parent);
    QRect TextArea() const;
    static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace corvane
