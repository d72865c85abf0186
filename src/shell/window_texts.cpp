/*
 * Finds a control by its object name and writes or reads its caption where that kind of widget
 * keeps it. Both directions test the kinds in the same order, tab page first, so a caption is read
 * from the place it was written to.
 */
#include "shell/window_texts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace lumora {
namespace {

// Walks up to the nearest tab widget, since Qt puts a stacked widget between it and its pages. A
// control deeper inside a page meets the tab widget too, but indexOf gives -1 for it, so it does
// not count as a page.
QTabWidget* TabOfPage(QWidget* page, int& index) {
  for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      index = tabs->indexOf(page);
      return index >= 0 ? tabs : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

QString CaptionQText(const CaptionRow& row, uint32_t languageId) {
  return QString::fromUtf8(CaptionText(row, languageId));
}

bool SetControlCaption(QWidget* root, const char* name, const QString& text) {
  QWidget* w = root->findChild<QWidget*>(QString::fromLatin1(name));
  if (!w) return false;
  int tab = -1;
  if (QTabWidget* tabs = TabOfPage(w, tab)) {
    tabs->setTabText(tab, text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else {
    return false;
  }
  return true;
}

QString ControlCaption(QWidget* root, const char* name) {
  QWidget* w = root->findChild<QWidget*>(QString::fromLatin1(name));
  if (!w) return {};
  int tab = -1;
  if (QTabWidget* tabs = TabOfPage(w, tab)) return tabs->tabText(tab);
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  return {};
}

}  // namespace lumora
