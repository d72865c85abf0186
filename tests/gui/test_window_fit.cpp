// The Qt window on the screen it opens on: it takes the layout, scale and
// place the form chose (src/form/window_fit.h), and the preview's toggle
// folds and opens the strip.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include "form/window_fit.h"
#include "form/window_texts.h"
#include "gui_tests.h"
#include "window_harness.h"

namespace lumora {
namespace {

QRect QRectOf(const ControlRect& r) { return {r.x, r.y, r.width, r.height}; }

const ScreenArea kTerminal{{0, 0, 1024, 728}, kDesignDpi, FrameAllowance(kDesignDpi)};

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void terminalScreenFoldsTheStripAndKeepsEveryControl() {
    WindowHarness h;
    QtFormView& w = *h.window;
    w.Form().ScreenChanged(kTerminal);
    w.show();
    QCOMPARE(w.size(), QSize(856, 671));
    QCOMPARE(w.pos(), QPoint(76, 9));
    QVERIFY(h.Get("img_GlassPreview")->isHidden());
    QVERIFY(h.Get("lbl_PreviewNote")->isHidden());
    QVERIFY(!h.Get<QCheckBox>("chk_Preview")->isChecked());
    QCOMPARE(WithoutAccessKey(h.Get<QCheckBox>("chk_Preview")->text().toStdU16String()),
             u"Preview");
    // Every other control where the table puts it; the status bar at the bottom.
    QCOMPARE(h.Get("btn_Exit")->geometry(), QRect(718, 594, 130, 38));
    QCOMPARE(h.Get("redt_log")->geometry(), QRect(6, 166, 822, 310));
    QCOMPARE(h.Get("StatusBar1")->geometry().bottom(), w.height() - 1);
    QCOMPARE(h.Get("StatusBar1")->height(), kStatusBarHeight);
  }

  void toggleOpensTheStripAtTheScaleThatFits() {
    WindowHarness h;
    QtFormView& w = *h.window;
    w.Form().ScreenChanged(kTerminal);
    w.show();
    h.Get<QCheckBox>("chk_Preview")->click();
    const WindowFit& fit = w.Form().State().Window();
    QVERIFY(fit.previewOpen);
    QCOMPARE(w.size(), QSize(fit.client.width, fit.client.height));
    QVERIFY(h.Get("img_GlassPreview")->isVisible());
    // Every control at its place and size at the fit's scale.
    for (const ControlRow& row : ControlTable()) {
      if (row.kind == ControlKind::kPage || row.kind == ControlKind::kStatusBar ||
          row.kind == ControlKind::kProgressBar) {
        continue;
      }
      QCOMPARE(h.Get(row.name)->geometry(), QRectOf(ScaleRect(row.rect, fit.dpi)));
    }
    QCOMPARE(h.Get("btn_Exit")->font().pixelSize(), Scale(15, fit.dpi));
    QCOMPARE(h.Get("btn_Default")->font().pixelSize(), Scale(14, fit.dpi));
    QCOMPARE(h.Get<QStatusBar>("StatusBar1")->height(), Scale(kStatusBarHeight, fit.dpi));
    h.Get<QCheckBox>("chk_Preview")->click();
    QCOMPARE(w.size(), QSize(856, 671));
    QCOMPARE(h.Get("btn_Exit")->font().pixelSize(), 15);
    QVERIFY(h.Get("img_GlassPreview")->isHidden());
  }

  // The program's own path: the screen Qt opens the window on, with the
  // form's allowance for the frame, then the frame the window got (the
  // offscreen platform's is 2 pixels a side).
  void fitToScreenPlacesTheWindowInsideTheWorkArea() {
    WindowHarness h;
    QtFormView& w = *h.window;
    w.FitToScreen();
    const WindowFit& fit = w.Form().State().Window();
    QCOMPARE(fit.client.y - fit.outer.y, FrameAllowance(kDesignDpi).top);
    w.show();
    const QRect client = w.geometry();
    const QRect outer = w.frameGeometry();
    QVERIFY(outer != client);
    QTRY_COMPARE(fit.client.y - fit.outer.y, client.top() - outer.top());
    QCOMPARE(fit.outer.width - fit.client.width, outer.width() - client.width());
    const QRect work = w.screen()->availableGeometry();
    QVERIFY2(work.contains(w.frameGeometry()), "the window leaves the work area");
    QCOMPARE(w.size(), QSize(fit.client.width, fit.client.height));
    QCOMPARE(w.frameGeometry().topLeft(), QPoint(fit.outer.x, fit.outer.y));
  }
};

LUMORA_GUI_TEST(WindowFitTest)

}  // namespace lumora

#include "test_window_fit.moc"
