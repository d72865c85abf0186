#pragma once
// The main window: a Qt binding of the form layer (form/). Its widgets are
// made from the control table, a person's actions go to MainForm as events,
// and the form's state is drawn with the widgets' signals held back. Every
// decision about what the window does lives in the form.
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

#include "common/tool_settings.h"
#include "form/control_table.h"
#include "form/form_view.h"
#include "form/main_form.h"
#include "shell/shell_dialogs.h"

class QCloseEvent;
class QMoveEvent;
class QShowEvent;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTextEdit;

namespace lumora {

class QtFormView : public QMainWindow, public FormView {
  Q_OBJECT

 public:
  // languageId decides the window's language (2052 Chinese); the program
  // passes SystemLanguageId(), tests choose. tool holds the service access
  // code and the reply time-out.
  QtFormView(ShellDialogs& dialogs, const ToolSettings& tool, uint32_t languageId,
             QWidget* parent = nullptr);
  ~QtFormView() override;

  MainForm& Form() { return *form_; }
  // Reports the work area of the screen the window opens on to the form,
  // which lays the window out for it and places it there. Qt counts
  // device-independent pixels and scales them itself: the form is told 96
  // dpi, and, until the window is shown and framed, the form's allowance
  // for the frame; the real frame is reported once it is known.
  void FitToScreen();
  QWidget* Widget(ControlId id) const { return widgets_[Index(id)]; }
  QTimer* Timer(FormTimer timer) const { return timer == FormTimer::tmr1 ? tmr1_ : timOut_; }

  // ---- FormView ------------------------------------------------------------
  int ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  void StartTimer(FormTimer timer, int intervalMs) override;
  void StopTimer(FormTimer timer) override;
  void Wake() override;
  void Draw(const FormState& state) override;
  void PaintNow() override;
  void Close() override;

 protected:
  // Every way of closing the window asks the form first.
  void closeEvent(QCloseEvent* event) override;
  // Where the person moved the window, for the form's next layout.
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  QWidget* MakeWidget(const ControlRow& row, QWidget* parent);
  void BuildStatusBar();
  void ConnectControl(const ControlRow& row);
  // Chains the widgets for Tab in the form's order (TabOrder).
  void ChainTabOrder();
  // Runs a person's action on the form, then shows the control as the form
  // has it (an action the form refused leaves no trace on the widget).
  template <typename Action>
  void Report(ControlId id, Action action);
  // A person's choice of an entry (a list's, a radio group's, a page) goes to
  // MainForm::ItemChosen.
  template <typename Source, typename Signal>
  void ConnectChoice(Source* widget, Signal signal, ControlId id);
  void DrawControl(ControlId id, const FormState& state);
  // The name and description assistive technology reads, as the form has them.
  void DrawAccessibleName(QWidget* w, const ControlState& c);
  // Puts the page's tab into the tab widget while the form shows the page,
  // and takes it out while it does not.
  void DrawPage(ControlId page, const FormState& state);
  // The page's index in the form (PageControl1's itemIndex), or -1.
  int PageIndexOf(const QWidget* page) const;
  void DrawLog(const FormState& state);
  // The log's context menu at (the log's viewport's) point at.
  void ShowLogMenu(QTextEdit* log, const QPoint& at);
  // Every control's enabled state as ShownEnabled has it.
  void DrawEnabled(const FormState& state);
  // The layout's scale, size and place, as the form chose them.
  void DrawWindow(const WindowFit& fit);
  // The screen to the form: its work area, and the window's frame as the
  // window manager drew it, or the form's allowance while it has not.
  void ReportScreen(const WindowFrame& frame);
  // Once the window is framed, after FitToScreen: the real frame.
  void ReportFrameOnce();

  ShellDialogs& dialogs_;
  std::array<QWidget*, kControlCount> widgets_{};
  QTabWidget* pages_ = nullptr;
  QProgressBar* cxProgressBar1 = nullptr;
  std::array<QLabel*, 4> statusPanels_{};
  QTimer* tmr1_;
  QTimer* timOut_;
  bool fitsScreen_ = false;     // FitToScreen was called
  bool frameReported_ = false;  // and the real frame went to the form
  int logGeneration_ = -1;
  size_t logLinesDrawn_ = 0;
  // Made after the widgets it draws and gone before them.
  std::unique_ptr<MainForm> form_;
};

}  // namespace lumora
