#pragma once
// A titled group of radio buttons laid out in a grid of a given number of
// columns, with one item index (-1: none). itemClicked reports a person's
// click, on any item; setting the index from code reports nothing.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

namespace lumora {

class RadioGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit RadioGroupBox(QWidget* parent = nullptr);

  int columns() const { return columns_; }
  void setColumns(int columns);

  QStringList items() const;
  // Replaces the items; afterwards no item is selected.
  void setItems(const QStringList& items);
  int count() const { return static_cast<int>(buttons_.size()); }

  int itemIndex() const { return index_; }
  // Selects item index (-1: none), silently.
  void setItemIndex(int index);
  // Item i's button, named "<group name>_item<i>" so that tests can pick it.
  QRadioButton* button(int i) const;

 signals:
  void itemClicked(int index);

 private:
  void Relayout();
  void KeepTabStopOnChoice();
  void OnButtonClicked(int id);

  int columns_ = 1;
  int index_ = -1;
  QGridLayout* grid_;
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace lumora
