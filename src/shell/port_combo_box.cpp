/*
 * Announces the opening of the list before Qt shows it, and draws the open list's entries with a
 * text of their own.
 */
#include "shell/port_combo_box.h"

namespace lumora {

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new PortNoteDelegate(this));
}

void PortComboBox::showPopup() {
  // Emitted first, so that a directly connected slot can refill the items in time.
  emit popupAboutToShow();
  QComboBox::showPopup();
}

void PortNoteDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const QString text = index.data(kOpenListTextRole).toString();
  if (!text.isEmpty()) option->text = text;
}

}  // namespace lumora
