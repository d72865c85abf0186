// The window as a screen reader finds it: the accessibility tree read through
// AT-SPI (atspi_tree.py, over the session's accessibility bus) holds every
// control of the control table, page by page, with its role and the name the
// form gives it, and the glass preview's description holds the lines the
// display will show and the note. Run by run_atspi.sh on an X server and a
// session bus of its own, never on the offscreen platform.
#include <QComboBox>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <set>
#include <vector>

#include "form/accessible_names.h"
#include "gui_tests.h"
#include "window_harness.h"

namespace lumora {
namespace {

struct AtspiNode {
  QString role;
  QString name;
  QString description;
  QRect rect;
  QStringList labelledBy;
};

// The window's own process, walked by the script while this thread keeps
// answering the walker's questions.
std::vector<AtspiNode> ReadTree() {
  QProcess walker;
  walker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  walker.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(LUMORA_ATSPI_TREE_SCRIPT),
                QString::number(QCoreApplication::applicationPid())});
  // An event loop of its own, not QTest::qWaitFor, which sleeps between
  // turns: every question of the walker waits for a turn.
  QEventLoop loop;
  QObject::connect(&walker, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&walker, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(180000, &loop, &QEventLoop::quit);
  if (walker.state() != QProcess::NotRunning) loop.exec();
  if (walker.state() != QProcess::NotRunning) {
    walker.kill();
    walker.waitForFinished();
    return {};
  }
  if (walker.exitCode() != 0) return {};
  std::vector<AtspiNode> nodes;
  for (const QJsonValue& value : QJsonDocument::fromJson(walker.readAllStandardOutput()).array()) {
    const QJsonObject node = value.toObject();
    const QJsonArray box = node[QStringLiteral("extents")].toArray();
    QStringList labels;
    for (const QJsonValue& label : node[QStringLiteral("labelledBy")].toArray()) {
      labels << label.toString();
    }
    nodes.push_back(
        {node[QStringLiteral("role")].toString(), node[QStringLiteral("name")].toString(),
         node[QStringLiteral("description")].toString(),
         QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()), labels});
  }
  return nodes;
}

// The AT-SPI role a control of the kind has.
QString RoleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
    case ControlKind::kRadioGroup:
      return QStringLiteral("panel");
    case ControlKind::kLabel:
    case ControlKind::kPanel:
      return QStringLiteral("label");
    case ControlKind::kDropDown:
      return QStringLiteral("combo box");
    case ControlKind::kEdit:
    case ControlKind::kRichEdit:
      return QStringLiteral("text");
    case ControlKind::kCheckBox:
      return QStringLiteral("check box");
    case ControlKind::kButton:
      return QStringLiteral("push button");
    case ControlKind::kUpDown:
      return QStringLiteral("spin button");
    case ControlKind::kPageControl:
    case ControlKind::kPage:
      // A pane; the page control's tabs are a "page tab list" of "page tab"s.
      return QStringLiteral("filler");
    case ControlKind::kStatusBar:
      return QStringLiteral("status bar");
    case ControlKind::kProgressBar:
      return QStringLiteral("progress bar");
    case ControlKind::kPicture:
      return QStringLiteral("image");
  }
  return {};
}

QRect ScreenRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The node of the role at the widget's place: the one that covers it, or
// else the only one inside it (Qt places a check box's node over its box and
// caption alone).
const AtspiNode* Find(const std::vector<AtspiNode>& tree, const QString& role, const QRect& rect) {
  const AtspiNode* inside = nullptr;
  int insideCount = 0;
  for (const AtspiNode& node : tree) {
    if (node.role != role || node.rect.isEmpty()) continue;
    if (node.rect == rect) return &node;
    if (rect.contains(node.rect)) {
      inside = &node;
      ++insideCount;
    }
  }
  return insideCount == 1 ? inside : nullptr;
}

// The nodes at rect, whatever their role, for a failure's message.
QString Near(const std::vector<AtspiNode>& tree, const QRect& rect) {
  QStringList found;
  for (const AtspiNode& node : tree) {
    if (node.rect == rect) found << node.role + " \"" + node.name + "\"";
  }
  return QStringLiteral("at (%1, %2, %3 x %4): ")
             .arg(rect.x())
             .arg(rect.y())
             .arg(rect.width())
             .arg(rect.height()) +
         (found.isEmpty() ? QStringLiteral("nothing") : found.join(", "));
}

QString Shown(const Text& text) { return QString::fromStdU16String(text); }

}  // namespace

class AccessibilityTreeTest : public QObject {
  Q_OBJECT

  // Checks the controls of the page shown (and those outside the pages)
  // against the tree; the controls it found go into checked.
  static void CheckPage(WindowHarness& h, const std::vector<AtspiNode>& tree,
                        std::set<ControlId>& checked) {
    const FormState& state = h.window->Form().State();
    for (const ControlRow& row : ControlTable()) {
      QWidget* w = h.window->Widget(row.id);
      if (!w->isVisible()) continue;
      const QString where = QString::fromLatin1(row.name);
      const AtspiNode* node = Find(tree, RoleOf(row.kind), ScreenRect(w));
      QVERIFY2(node, qPrintable(where + ": no " + RoleOf(row.kind) + " at its place; " +
                                Near(tree, ScreenRect(w))));
      const QString name = Shown(state[row.id].name);
      QVERIFY2(!name.isEmpty(), qPrintable(where));
      if (NamingLabel(row.id) != kWindowArea) {
        // The label is tied to the control (Qt: its buddy).
        QVERIFY2(node->labelledBy.contains(name),
                 qPrintable(where + ": labelled by " + node->labelledBy.join('|')));
      }
      const QString entry =
          row.kind == ControlKind::kDropDown ? qobject_cast<QComboBox*>(w)->currentText() : "";
      if (!entry.isEmpty()) {
        // On Linux a list's name is its entry; a screen reader names the
        // list by its label.
        QCOMPARE(node->name, entry);
      } else {
        QCOMPARE(node->name, name);
      }
      QCOMPARE(node->description, Shown(state[row.id].description));
      checked.insert(row.id);
    }
    // The page control's tabs: the pages shown, under their captions.
    auto* pages = h.Get<QTabWidget>("PageControl1");
    const AtspiNode* tabs =
        Find(tree, QStringLiteral("page tab list"), ScreenRect(pages->tabBar()));
    QVERIFY(tabs);
    QStringList tabNames;
    QStringList pageNames;
    for (const AtspiNode& node : tree) {
      if (node.role == QStringLiteral("page tab")) tabNames << node.name.trimmed();
    }
    for (int tab = 0; tab < pages->count(); ++tab) {
      pageNames << pages->widget(tab)->accessibleName();
    }
    QCOMPARE(tabNames, pageNames);
  }

  void walkEveryPage(uint32_t languageId) {
    WindowHarness h(languageId);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    // Every page and the progress bar, which show only after the service
    // code and during a run.
    h.Get<QLineEdit>("edt_Text")->setText(QString::fromStdString(h.tool.service_code));
    h.window->Form().StartProgress("", 100, 0);
    auto* pages = h.Get<QTabWidget>("PageControl1");
    QCOMPARE(pages->count(), 4);
    std::set<ControlId> checked;
    for (int tab = 0; tab < pages->count(); ++tab) {
      pages->setCurrentIndex(tab);
      QTRY_VERIFY(pages->currentWidget()->isVisible());
      const std::vector<AtspiNode> tree = ReadTree();
      QVERIFY2(!tree.empty(), "the accessibility tree could not be read");
      CheckPage(h, tree, checked);
      if (QTest::currentTestFailed()) return;
    }
    // chk_Scroll1 is never shown; every other control was found.
    std::vector<std::string> missed;
    for (const ControlRow& row : ControlTable()) {
      if (checked.count(row.id) == 0) missed.emplace_back(row.name);
    }
    QCOMPARE(missed, std::vector<std::string>{"chk_Scroll1"});
    h.window->Form().StopProgress();
  }

 private slots:
  void everyControlHasItsNameAndRoleInEnglish() { walkEveryPage(kLanguageEnglishUs); }
  void everyControlHasItsNameAndRoleInChinese() { walkEveryPage(kLanguageChinesePrc); }

  void previewDescribesTheTextItShows() {
    WindowHarness h;
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.Get<QTabWidget>("PageControl1")->setCurrentIndex(2);
    h.Get<QLineEdit>("edt_Text")->setText(QStringLiteral("Hello €"));
    const std::vector<AtspiNode> tree = ReadTree();
    const AtspiNode* preview =
        Find(tree, QStringLiteral("image"), ScreenRect(h.Get("img_GlassPreview")));
    QVERIFY(preview);
    QCOMPARE(preview->description,
             QStringLiteral("Line 1: Hello ?\nLine 2: \n"
                            "CP437 lacks \"€\": the display shows \"?\" instead."));
  }
};

LUMORA_GUI_TEST(AccessibilityTreeTest)

}  // namespace lumora

#include "accessibility_tree_test.moc"
