#pragma once
// A titled group of radio buttons laid out in a grid of a given number of
// columns, with one item index (-1: none). itemClicked runs when the index
// changes to an item, by a person's click or from code alike,
// because the settings chain (character set -> code page -> code-page lists)
// relies on that.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

namespace lumora {

class RadioGroupBox : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(int columns READ columns WRITE setColumns)
  Q_PROPERTY(QStringList items READ items WRITE setItems)
  Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)

 public:
  explicit RadioGroupBox(QWidget* parent = nullptr);

  int columns() const { return columns_; }
  void setColumns(int columns);

  QStringList items() const;
  // Replaces the items; afterwards no item is selected.
  void setItems(const QStringList& items);
  int count() const { return static_cast<int>(buttons_.size()); }

  int itemIndex() const { return index_; }
  // Selects item index (-1: none). A change to an item emits itemClicked.
  void setItemIndex(int index);
  // Item i's button, named "<group name>_item<i>" so that tests can pick it.
  QRadioButton* button(int i) const;

 signals:
  void itemClicked();

 private:
  void Relayout();
  void OnButtonClicked(int id);

  int columns_ = 1;
  int index_ = -1;
  QGridLayout* grid_;
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace lumora
