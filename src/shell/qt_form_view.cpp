#include "shell/qt_form_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QMoveEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

#include "form/accessible_names.h"
#include "form/keyboard_order.h"
#include "shell/port_combo_box.h"
#include "shell/radio_group_box.h"

namespace lumora {
namespace {

const QColor kRedText(0xFF, 0x00, 0x00);

QString ToQString(const Text& text) { return QString::fromStdU16String(text); }

QStringList ToQStringList(const std::vector<Text>& items) {
  QStringList list;
  for (const Text& item : items) list << ToQString(item);
  return list;
}

QStringList ItemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// The form's picture as it stands: its rows are packed RGB888, which QImage
// takes with the row length given.
QPixmap PixmapOf(const FormImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  const QImage view(image.rgb.data(), image.width, image.height, image.width * 3,
                    QImage::Format_RGB888);
  return QPixmap::fromImage(view);
}

QFont WindowFont(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

QtFormView::QtFormView(ShellDialogs& dialogs, const ToolSettings& tool, uint32_t languageId,
                       QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), tmr1_(new QTimer(this)), timOut_(new QTimer(this)) {
  setObjectName(QStringLiteral("frmLumoraMain"));
  resize(kClientWidth, kClientHeight);
  BuildControls();
  setFont(WindowFont(14));
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  tmr1_->setObjectName(QStringLiteral("tmr1"));
  tmr1_->setInterval(kSecondsTimerMs);
  timOut_->setObjectName(QStringLiteral("timOut"));
  timOut_->setInterval(tool.reply_timeout_ms);
  connect(tmr1_, &QTimer::timeout, this, [this] { form_->TimerFired(FormTimer::tmr1); });
  connect(timOut_, &QTimer::timeout, this, [this] { form_->TimerFired(FormTimer::timOut); });

  form_ = std::make_unique<MainForm>(*this, tool, languageId);
  for (const ControlRow& row : ControlTable()) ConnectControl(row);
  form_->FormCreate();
  ChainTabOrder();
}

void QtFormView::ChainTabOrder() {
  // Widgets take the focus in the order they were made unless chained; a
  // radio group's items, made when the form fills the group, would come last.
  QWidget* previous = nullptr;
  for (ControlId id : TabOrder()) {
    std::vector<QWidget*> stops;
    if (auto* group = qobject_cast<RadioGroupBox*>(Widget(id))) {
      for (int i = 0; i < group->count(); ++i) stops.push_back(group->button(i));
    } else {
      stops.push_back(Widget(id));
    }
    for (QWidget* stop : stops) {
      if (previous) setTabOrder(previous, stop);
      previous = stop;
    }
  }
}

QtFormView::~QtFormView() {
  // The form's last work (closing ports, stopping a watch) must not reach
  // widgets that are going.
  form_.reset();
}

// ---- Widgets from the control table -------------------------------------

void QtFormView::BuildControls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralwidget"));
  for (const ControlRow& row : ControlTable()) {
    if (row.kind == ControlKind::kStatusBar || row.kind == ControlKind::kProgressBar) continue;
    QWidget* parent = row.parent == kWindowArea ? central : widgets_[Index(row.parent)];
    widgets_[Index(row.id)] = MakeWidget(row, parent);
  }
  setCentralWidget(central);
  BuildStatusBar();
  // A label names the control after it, for assistive technology and for
  // the label's access key.
  for (const ControlRow& row : ControlTable()) {
    const ControlId label = NamingLabel(row.id);
    if (label != kWindowArea) static_cast<QLabel*>(Widget(label))->setBuddy(Widget(row.id));
  }
}

QWidget* QtFormView::MakeWidget(const ControlRow& row, QWidget* parent) {
  QWidget* w = nullptr;
  switch (row.kind) {
    case ControlKind::kGroupBox:
      w = new QGroupBox(parent);
      break;
    case ControlKind::kLabel:
      w = new QLabel(parent);
      if (row.look == ControlLook::kRedText) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, kRedText);
        w->setPalette(palette);
      }
      if (row.look == ControlLook::kNote) {
        static_cast<QLabel*>(w)->setWordWrap(true);
        static_cast<QLabel*>(w)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      }
      break;
    case ControlKind::kPicture:
      w = new QLabel(parent);
      // The form's picture is at 96 dpi; a smaller layout shows it smaller.
      static_cast<QLabel*>(w)->setScaledContents(true);
      break;
    case ControlKind::kPanel: {
      auto* panel = new QLabel(parent);
      panel->setFrameShape(QFrame::StyledPanel);
      panel->setFrameShadow(QFrame::Sunken);
      w = panel;
      break;
    }
    case ControlKind::kDropDown:
      w = row.id == ControlId::cbb_SerialPort ? new PortComboBox(parent) : new QComboBox(parent);
      break;
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(row.start.readOnly);
      w = edit;
      break;
    }
    case ControlKind::kCheckBox:
      w = new QCheckBox(parent);
      break;
    case ControlKind::kButton:
      w = new QPushButton(parent);
      // Enter presses the button with the focus, as Space does (a button
      // outside a dialog does not by itself).
      static_cast<QPushButton*>(w)->setAutoDefault(true);
      if (row.look == ControlLook::kLargerFont) w->setFont(WindowFont(15));
      break;
    case ControlKind::kRadioGroup: {
      auto* group = new RadioGroupBox(parent);
      group->setObjectName(QString::fromLatin1(row.name));
      group->setColumns(row.start.columns);
      w = group;
      break;
    }
    case ControlKind::kUpDown: {
      auto* spin = new QSpinBox(parent);
      spin->setRange(row.start.minimum, row.start.maximum);
      // The up-down's edit carries the name of the window's edit beside it.
      QString edit = QString::fromLatin1(row.name);
      edit.replace(QStringLiteral("ud_"), QStringLiteral("edt_"));
      if (auto* line = spin->findChild<QLineEdit*>()) line->setObjectName(edit);
      w = spin;
      break;
    }
    case ControlKind::kRichEdit: {
      auto* log = new QTextEdit(parent);
      log->setReadOnly(true);
      log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      // A long line (the way back from the transfer speed) wraps instead of
      // hiding its end behind a horizontal scroll bar.
      log->setLineWrapMode(QTextEdit::WidgetWidth);
      w = log;
      break;
    }
    case ControlKind::kPageControl:
      pages_ = new QTabWidget(parent);
      w = pages_;
      break;
    case ControlKind::kPage:
      // The page control places its pages.
      w = new QWidget();
      w->setObjectName(QString::fromLatin1(row.name));
      pages_->addTab(w, QString());
      return w;
    case ControlKind::kStatusBar:
    case ControlKind::kProgressBar:
      return nullptr;
  }
  w->setObjectName(QString::fromLatin1(row.name));
  w->setGeometry(row.rect.x, row.rect.y, row.rect.width, row.rect.height);
  return w;
}

void QtFormView::BuildStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  setStatusBar(bar);
  bar->setFixedHeight(kStatusBarHeight);
  // Panel 0 keeps its width whether the progress bar shows or not; the bar
  // fills it (its width less 2, its full height).
  auto* panel0 = new QWidget(bar);
  panel0->setObjectName(QStringLiteral("StatusBar1_panel0"));
  panel0->setFixedWidth(kStatusPanelWidths[0]);
  auto* layout = new QHBoxLayout(panel0);
  layout->setContentsMargins(0, 0, 2, 0);
  cxProgressBar1 = new QProgressBar(panel0);
  cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
  cxProgressBar1->setTextVisible(false);
  layout->addWidget(cxProgressBar1);
  bar->addWidget(panel0);
  for (size_t panel = 1; panel < 4; ++panel) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("StatusBar1_panel%1").arg(panel));
    label->setFixedWidth(kStatusPanelWidths[panel]);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    statusPanels_[panel] = label;
    bar->addWidget(label);
  }
  widgets_[Index(ControlId::StatusBar1)] = bar;
  widgets_[Index(ControlId::cxProgressBar1)] = cxProgressBar1;
}

// ---- A person's actions -> the form ---------------------------------------

template <typename Action>
void QtFormView::Report(ControlId id, Action action) {
  action(*form_);
  DrawControl(id, form_->State());
}

template <typename Source, typename Signal>
void QtFormView::ConnectChoice(Source* widget, Signal signal, ControlId id) {
  connect(widget, signal, this, [this, id](int index) {
    Report(id, [id, index](MainForm& f) { f.ItemChosen(id, index); });
  });
}

void QtFormView::ConnectControl(const ControlRow& row) {
  const ControlId id = row.id;
  QWidget* w = Widget(id);
  switch (row.kind) {
    case ControlKind::kButton:
      connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this,
              [this, id] { Report(id, [id](MainForm& f) { f.Click(id); }); });
      break;
    case ControlKind::kDropDown:
      ConnectChoice(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, id);
      if (auto* ports = qobject_cast<PortComboBox*>(w)) {
        connect(ports, &PortComboBox::popupAboutToShow, this,
                [this, id] { Report(id, [id](MainForm& f) { f.DropDownOpening(id); }); });
      }
      break;
    case ControlKind::kRadioGroup:
      ConnectChoice(static_cast<RadioGroupBox*>(w), &RadioGroupBox::itemClicked, id);
      break;
    case ControlKind::kEdit:
      connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this,
              [this, id](const QString& text) {
                Report(id, [id, &text](MainForm& f) { f.TextEdited(id, text.toStdU16String()); });
              });
      break;
    case ControlKind::kCheckBox:
      connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, this, [this, id](bool checked) {
        Report(id, [id, checked](MainForm& f) { f.CheckChanged(id, checked); });
      });
      break;
    case ControlKind::kUpDown:
      connect(static_cast<QSpinBox*>(w), &QSpinBox::valueChanged, this, [this, id](int value) {
        Report(id, [id, value](MainForm& f) { f.ValueChanged(id, value); });
      });
      break;
    case ControlKind::kRichEdit:
      // The log's own menu (Copy, Select All) with the form's items after it.
      w->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(w, &QWidget::customContextMenuRequested, this,
              [this, w](const QPoint& at) { ShowLogMenu(static_cast<QTextEdit*>(w), at); });
      break;
    case ControlKind::kPageControl:
      // The tab widget counts the tabs it holds; the form counts every page.
      connect(pages_, &QTabWidget::currentChanged, this, [this, id](int tab) {
        const int page = PageIndexOf(pages_->widget(tab));
        Report(id, [id, page](MainForm& f) { f.ItemChosen(id, page); });
      });
      break;
    default:
      break;
  }
}

// ---- The form's state -> the widgets --------------------------------------

void QtFormView::Draw(const FormState& state) {
  const FormChanges& changes = state.Changes();
  for (const ControlRow& row : ControlTable()) {
    if (changes.controls.test(Index(row.id))) DrawControl(row.id, state);
  }
  if (changes.caption) setWindowTitle(ToQString(state.Caption()));
  if (changes.status) {
    for (int panel = 1; panel < 4; ++panel) {
      statusPanels_[static_cast<size_t>(panel)]->setText(ToQString(state.StatusPanel(panel)));
    }
  }
  if (changes.progress) {
    cxProgressBar1->setMaximum(state.ProgressMax());
    cxProgressBar1->setValue(state.ProgressPos());
    const QString text = ToQString(state.ProgressText());
    cxProgressBar1->setFormat(text);
    cxProgressBar1->setTextVisible(!text.isEmpty());
  }
  // A control's enabled state also shows on what it holds.
  if (changes.controls.any()) DrawEnabled(state);
  if (changes.log) DrawLog(state);
  if (changes.window) DrawWindow(state.Window());
}

void QtFormView::FitToScreen() {
  fitsScreen_ = true;
  ReportScreen(FrameAllowance(kDesignDpi));
}

void QtFormView::ReportScreen(const WindowFrame& frame) {
  const QScreen* shown = screen();
  if (!shown) return;
  const QRect work = shown->availableGeometry();
  form_->ScreenChanged({{work.x(), work.y(), work.width(), work.height()}, kDesignDpi, frame});
}

void QtFormView::ReportFrameOnce() {
  if (!fitsScreen_ || frameReported_ || !isVisible()) return;
  const QRect outer = frameGeometry();
  const QRect client = geometry();
  if (outer == client) return;  // not framed yet
  frameReported_ = true;
  ReportScreen({client.left() - outer.left(), client.top() - outer.top(),
                outer.right() - client.right(), outer.bottom() - client.bottom()});
}

void QtFormView::DrawWindow(const WindowFit& fit) {
  setFont(WindowFont(Scale(14, fit.dpi)));
  for (const ControlRow& row : ControlTable()) {
    QWidget* w = Widget(row.id);
    if (row.look == ControlLook::kLargerFont) w->setFont(WindowFont(Scale(15, fit.dpi)));
    if (row.kind == ControlKind::kPage || row.kind == ControlKind::kStatusBar ||
        row.kind == ControlKind::kProgressBar) {
      continue;
    }
    const ControlRect r = ScaleRect(LaidOutRect(row.id, fit.previewOpen), fit.dpi);
    w->setGeometry(r.x, r.y, r.width, r.height);
  }
  statusBar()->setFixedHeight(Scale(kStatusBarHeight, fit.dpi));
  if (auto* panel0 = findChild<QWidget*>(QStringLiteral("StatusBar1_panel0"))) {
    panel0->setFixedWidth(Scale(kStatusPanelWidths[0], fit.dpi));
  }
  for (size_t panel = 1; panel < 4; ++panel) {
    statusPanels_[panel]->setFixedWidth(Scale(kStatusPanelWidths[panel], fit.dpi));
  }
  setFixedSize(fit.client.width, fit.client.height);
  move(fit.outer.x, fit.outer.y);
}

void QtFormView::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (!form_) return;
  form_->WindowMoved({frameGeometry().x(), frameGeometry().y()});
  // A window manager that frames the window moves it by its frame.
  ReportFrameOnce();
}

void QtFormView::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  QMetaObject::invokeMethod(
      this, [this] { ReportFrameOnce(); }, Qt::QueuedConnection);
}

void QtFormView::DrawEnabled(const FormState& state) {
  for (const ControlRow& row : ControlTable()) {
    QWidget* w = Widget(row.id);
    // Qt disables everything inside a disabled widget, the log's scroll bar too.
    const bool enabled = WidgetEnabled(state, row.id);
    if (w->isEnabledTo(w->parentWidget()) != enabled) w->setEnabled(enabled);
    if (row.kind == ControlKind::kPage && pages_->indexOf(w) >= 0) {
      pages_->tabBar()->setTabEnabled(pages_->indexOf(w), ShownEnabled(state, row.id));
    }
  }
  pages_->tabBar()->setEnabled(ShownEnabled(state, ControlId::PageControl1));
}

void QtFormView::DrawControl(ControlId id, const FormState& state) {
  const ControlRow& row = ControlRowOf(id);
  const ControlState& c = state[id];
  QWidget* w = Widget(id);
  const QSignalBlocker hold(w);
  const QString text = ToQString(c.text);
  switch (row.kind) {
    case ControlKind::kPage:
      DrawPage(id, state);
      DrawAccessibleName(w, c);
      return;
    case ControlKind::kPageControl: {
      const std::span<const ControlId> pages = PageControlPages();
      const int tab = c.itemIndex >= 0 && static_cast<size_t>(c.itemIndex) < pages.size()
                          ? pages_->indexOf(Widget(pages[static_cast<size_t>(c.itemIndex)]))
                          : -1;
      if (tab >= 0 && pages_->currentIndex() != tab) {
        const QSignalBlocker holdPages(pages_);
        pages_->setCurrentIndex(tab);
      }
      break;
    }
    case ControlKind::kGroupBox:
      static_cast<QGroupBox*>(w)->setTitle(text);
      break;
    case ControlKind::kRadioGroup: {
      auto* group = static_cast<RadioGroupBox*>(w);
      group->setTitle(text);
      const QStringList items = ToQStringList(c.items);
      if (group->items() != items) {
        group->setItems(items);
        if (form_) ChainTabOrder();
      }
      group->setItemIndex(c.itemIndex);
      break;
    }
    case ControlKind::kLabel:
    case ControlKind::kPanel:
      static_cast<QLabel*>(w)->setText(text);
      break;
    case ControlKind::kButton:
      static_cast<QPushButton*>(w)->setText(text);
      break;
    case ControlKind::kCheckBox:
      static_cast<QCheckBox*>(w)->setText(text);
      static_cast<QCheckBox*>(w)->setChecked(c.checked);
      break;
    case ControlKind::kEdit: {
      auto* edit = static_cast<QLineEdit*>(w);
      edit->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
      // Setting the same text again would move the cursor of a person typing.
      if (edit->text() != text) edit->setText(text);
      break;
    }
    case ControlKind::kDropDown: {
      auto* list = static_cast<QComboBox*>(w);
      const QStringList items = ToQStringList(c.items);
      if (ItemsOf(list) != items) {
        list->clear();
        list->addItems(items);
        for (size_t i = 0; i < c.notes.size(); ++i) {
          if (!c.notes[i].empty()) {
            list->setItemData(static_cast<int>(i), ToQString(OpenListEntry(c, i)),
                              kOpenListTextRole);
          }
        }
      }
      if (list->currentIndex() != c.itemIndex) list->setCurrentIndex(c.itemIndex);
      break;
    }
    case ControlKind::kUpDown:
      static_cast<QSpinBox*>(w)->setValue(c.value);
      break;
    case ControlKind::kPicture:
      static_cast<QLabel*>(w)->setPixmap(PixmapOf(c.image));
      break;
    case ControlKind::kRichEdit:
    case ControlKind::kStatusBar:
    case ControlKind::kProgressBar:
      break;
  }
  DrawAccessibleName(w, c);
  if (!c.visible && !w->isHidden()) w->hide();
  if (c.visible && w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
}

void QtFormView::DrawAccessibleName(QWidget* w, const ControlState& c) {
  const QString name = ToQString(c.name);
  if (w->accessibleName() != name) w->setAccessibleName(name);
  const QString description = ToQString(c.description);
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

void QtFormView::DrawPage(ControlId id, const FormState& state) {
  // A hidden page is no tab of the tab widget: a hidden tab (setTabVisible)
  // is still reached by Ctrl+Tab and by the tab bar's accessible children.
  // Taken out, the page stays a hidden child of the widget's page stack.
  QWidget* page = Widget(id);
  const ControlState& c = state[id];
  const QSignalBlocker holdPages(pages_);
  int tab = pages_->indexOf(page);
  if (!c.visible && tab >= 0) {
    pages_->removeTab(tab);
    return;
  }
  if (c.visible && tab < 0) {
    // In the pages' order among those the tab widget holds.
    tab = 0;
    for (ControlId other : PageControlPages()) {
      if (other == id) break;
      if (pages_->indexOf(Widget(other)) >= 0) ++tab;
    }
    pages_->insertTab(tab, page, QString());
  }
  if (tab >= 0) pages_->setTabText(tab, ToQString(c.text));
}

int QtFormView::PageIndexOf(const QWidget* page) const {
  const std::span<const ControlId> pages = PageControlPages();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (Widget(pages[i]) == page) return static_cast<int>(i);
  }
  return -1;
}

void QtFormView::DrawLog(const FormState& state) {
  auto* log = static_cast<QTextEdit*>(Widget(ControlId::redt_log));
  if (state.LogGeneration() != logGeneration_ || state.Log().size() < logLinesDrawn_) {
    log->clear();
    logGeneration_ = state.LogGeneration();
    logLinesDrawn_ = 0;
  }
  QTextCursor cursor(log->document());
  cursor.movePosition(QTextCursor::End);
  for (; logLinesDrawn_ < state.Log().size(); ++logLinesDrawn_) {
    const LogLine& line = state.Log()[logLinesDrawn_];
    if (!log->document()->isEmpty()) cursor.insertBlock();
    QTextCharFormat format;
    // The normal colour, not the current one: lines added while the page is
    // locked would otherwise keep its grey.
    format.setForeground(line.error ? QBrush(kRedText)
                                    : log->palette().brush(QPalette::Active, QPalette::Text));
    cursor.insertText(ToQString(line.text), format);
  }
  QScrollBar* scroll = log->verticalScrollBar();
  scroll->setValue(scroll->maximum());
}

void QtFormView::ShowLogMenu(QTextEdit* log, const QPoint& at) {
  std::unique_ptr<QMenu> menu(log->createStandardContextMenu(at));
  menu->setObjectName(QStringLiteral("mnu_Log"));
  menu->addSeparator();
  for (const LogMenuItem& item : form_->LogMenu()) {
    QAction* action = menu->addAction(ToQString(item.caption));
    action->setEnabled(item.enabled);
    const LogMenuCommand command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { form_->LogMenuChosen(command); });
  }
  menu->exec(log->viewport()->mapToGlobal(at));
}

// ---- The rest of the view ---------------------------------------------------

int QtFormView::ShowMessageBox(const MessageBoxRequest& request) {
  return dialogs_.ShowMessageBox(request);
}

std::optional<std::string> QtFormView::ChooseFile(const FileDialogRequest& request) {
  return dialogs_.ChooseFile(request);
}

void QtFormView::StartTimer(FormTimer timer, int intervalMs) {
  QTimer* t = Timer(timer);
  t->stop();
  t->setInterval(intervalMs);
  t->start();
}

void QtFormView::StopTimer(FormTimer timer) { Timer(timer)->stop(); }

void QtFormView::Wake() {
  QMetaObject::invokeMethod(
      this, [this] { form_->RunPosted(); }, Qt::QueuedConnection);
}

void QtFormView::PaintNow() {
  // The window's thread stays busy during a run; paint now, not later.
  repaint();
}

void QtFormView::Close() { close(); }

void QtFormView::closeEvent(QCloseEvent* event) {
  if (form_ && !form_->FormCloseQuery()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace lumora
