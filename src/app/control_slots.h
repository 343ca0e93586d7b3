#pragma once
// The values of the main window's boxes and buttons. Until the control itself is built, a slot
// keeps the value; once a control is attached, the control holds it and the slot reads and writes
// through to it. Start-up and the run work through the slots alike, built or not, so that a run
// requested at start-up needs no controls at all.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <utility>

namespace corvane {

// A text box.
class TextSlot {
  public:
    explicit TextSlot(QString text) : text_(std::move(text)) {}
    QString Text() const { return box_ ? box_->text() : text_; }
    void SetText(const QString& text) {
        if (box_) {
            box_->setText(text);
        } else {
            text_ = text;
        }
    }
    // The box takes over the value kept so far.
    void Attach(QLineEdit* box) {
        if (box->text() != text_) box->setText(text_);
        box_ = box;
    }

  private:
    QString text_;
    QLineEdit* box_ = nullptr;
};

// A check box.
class CheckSlot {
  public:
    explicit CheckSlot(bool checked = false) : checked_(checked) {}
    bool Checked() const { return button_ ? button_->isChecked() : checked_; }
    void SetChecked(bool checked) {
        if (button_) {
            button_->setChecked(checked);
        } else {
            checked_ = checked;
        }
    }
    void Attach(QAbstractButton* button) {
        button->setChecked(checked_);
        button_ = button;
    }

  private:
    bool checked_;
    QAbstractButton* button_ = nullptr;
};

// A set of option buttons of which one is selected, known by their ids.
class ChoiceSlot {
  public:
    explicit ChoiceSlot(int selected) : selected_(selected) {}
    // The selected id, or -1 when no button is selected.
    int Selected() const { return group_ ? group_->checkedId() : selected_; }
    void Select(int id) {
        if (!group_) {
            selected_ = id;
        } else if (QAbstractButton* b = group_->button(id)) {
            b->setChecked(true);
        }
    }
    // The group's buttons are added with their ids before it is attached.
    void Attach(QButtonGroup* group) {
        group_ = group;
        Select(selected_);
    }

  private:
    int selected_;
    QButtonGroup* group_ = nullptr;
};

}  // namespace corvane
