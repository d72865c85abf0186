#pragma once
// The serial port list: a drop-down that says when it is about to open, so
// that the window can read the ports again (a display plugged in or a
// simulator started after the window shows up), and that names what a port
// is beside its name in the open list. The text shown when closed stays the
// port's name alone, which is what the commands open.
#include <QComboBox>
#include <QStyledItemDelegate>

namespace lumora {

// The role of an item's text in the open list: its name with its note
// ("lumora-sim", ...) after it (OpenListEntry).
inline constexpr int kOpenListTextRole = Qt::UserRole + 1;

class PortComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit PortComboBox(QWidget* parent = nullptr);
  void showPopup() override;

 signals:
  void popupAboutToShow();
};

// Draws an item's note after its text.
class PortNoteDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace lumora
