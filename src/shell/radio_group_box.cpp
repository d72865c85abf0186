#include "shell/radio_group_box.h"

namespace lumora {

RadioGroupBox::RadioGroupBox(QWidget* parent)
    : QGroupBox(parent), grid_(new QGridLayout(this)), group_(new QButtonGroup(this)) {
  grid_->setContentsMargins(8, 4, 8, 4);
  grid_->setHorizontalSpacing(8);
  grid_->setVerticalSpacing(2);
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroupBox::OnButtonClicked);
}

void RadioGroupBox::setColumns(int columns) {
  // At least one column, since Relayout divides by this number.
  columns_ = columns < 1 ? 1 : columns;
  Relayout();
}

QStringList RadioGroupBox::items() const {
  QStringList list;
  for (const QRadioButton* b : buttons_) list << b->text();
  return list;
}

void RadioGroupBox::setItems(const QStringList& items) {
  for (QRadioButton* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  index_ = -1;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(objectName() + QStringLiteral("_item") + QString::number(i));
    group_->addButton(b, i);
    buttons_.push_back(b);
  }
  KeepTabStopOnChoice();
  Relayout();
}

void RadioGroupBox::Relayout() {
  for (int i = 0; i < count(); ++i) {
    grid_->removeWidget(buttons_[i]);
    // Rows fill from left to right: with 3 columns, item 4 lands in row 1, column 1.
    grid_->addWidget(buttons_[i], i / columns_, i % columns_);
  }
  for (int c = 0; c < columns_; ++c) grid_->setColumnStretch(c, 1);
}

void RadioGroupBox::KeepTabStopOnChoice() {
  // Tab stops at the chosen item alone (the first while none is), as in a
  // dialog; the arrow keys move between the items.
  const int stop = index_ >= 0 ? index_ : 0;
  for (int i = 0; i < count(); ++i) {
    buttons_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void RadioGroupBox::setItemIndex(int index) {
  if (index < -1 || index >= count()) index = -1;
  if (index == index_) return;
  index_ = index;
  KeepTabStopOnChoice();
  if (index < 0) {
    // An exclusive group cannot uncheck its last button by itself.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
    return;
  }
  buttons_[index]->setChecked(true);
}

QRadioButton* RadioGroupBox::button(int i) const {
  return i >= 0 && i < count() ? buttons_[i] : nullptr;
}

void RadioGroupBox::OnButtonClicked(int id) {
  // The form decides what a click on the item already chosen means.
  index_ = id;
  KeepTabStopOnChoice();
  emit itemClicked(id);
}

}  // namespace lumora
