// Every dialog opens wholly on the screen it opens on, with its buttons in
// reach, and reaches each of its controls with an Alt key of its own. The
// program runs once on the default screen and, through ctest, once on a
// 1024 x 768 screen at 100% and once on a 1600 x 1000 screen at 200%; the
// checks hold for whatever screen it gets.
#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

#include "data/SaveFile.h"
#include "editors/GlobalAttributeEditor.h"
#include "editors/PlayerEditorDialog.h"
#include "shell/AboutDialog.h"
#include "shell/AttributeChartsWindow.h"
#include "shell/Options.h"
#include "shell/OptionsDialog.h"
#include "shell/RosterWindow.h"
#include "support/DemoFiles.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"
#include "util/ScreenFit.h"

using namespace qvlgui;
using qvl::test::TempDir;

namespace {

using Check = std::function<void(QDialog*)>;

// A roster of three players and an attribute name file, for the dialogs
// that show players.
struct Fixture {
  Fixture() {
    qvl::test::SaveFixture fixture(qvl::sfRoster, 3);
    for (int i = 0; i < 3; ++i) fixture.AddPlayer(2 * i, "Al", "Smith");
    Save = std::make_unique<qvl::SaveFile>("dialogs.ros", fixture.Bytes());
    QFile file(QString::fromStdString(NamesFile));
    if (file.open(QIODevice::WriteOnly))
      for (int n = 1; n <= qvl::kAttributeCount; ++n) file.write(QByteArray("Attribute ") + QByteArray::number(n) + "\n");
  }
  TempDir Dir;
  std::string NamesFile = (Dir / "QVLAttributes.txt").string();
  std::unique_ptr<qvl::SaveFile> Save;
};

// Runs the dialog called name the way the program does, calls check once
// it shows and closes it; false when no such dialog showed.
bool Open(const QString& name, Fixture& f, const Check& check) {
  auto shown = qvl::test::OnNextModal([&check](QDialog* dialog) {
    check(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  const qvl::AttributeRange range = qvl::AttributeRangeFor(false);
  if (name == QLatin1String("player editor")) {
    PlayerEditorDialog editor(nullptr, range, f.NamesFile);
    editor.EditSinglePlayer(*f.Save->Players.Items(0));
  } else if (name == QLatin1String("player editor, several players")) {
    PlayerEditorDialog editor(nullptr, range, f.NamesFile);
    editor.EditMultiplePlayers(f.Save->Players);
  } else if (name == QLatin1String("global editor")) {
    GlobalAttributeEditor editor(nullptr, range, f.NamesFile);
    editor.ExecuteAllPlayers(f.Save->Players);
  } else if (name == QLatin1String("global editor, preview")) {
    GlobalAttributeEditor editor(nullptr, range, f.NamesFile);
    editor.SetPreviewShown(true);
    editor.ExecuteAllPlayers(f.Save->Players);
  } else if (name == QLatin1String("global editor, selected players")) {
    GlobalAttributeEditor editor(nullptr, range, f.NamesFile);
    editor.ExecuteSelectedPlayers(f.Save->Players);
  } else if (name == QLatin1String("options")) {
    Options options(QString::fromStdString((f.Dir / "QVLEditor.ini").string()));
    OptionsDialog dialog(options);
    dialog.Execute();
  } else if (name == QLatin1String("about")) {
    AboutDialog about;
    about.exec();
  } else {
    qFatal("no dialog %s", qPrintable(name));
  }
  return *shown;
}

// The size each dialog is designed for.
QSize DesignSize(const QString& name) {
  if (name.startsWith(QLatin1String("player editor"))) return {624, 564};
  if (name == QLatin1String("global editor")) return {598, 395};
  if (name == QLatin1String("global editor, preview")) return {};  // its pane takes the room the screen has
  if (name.startsWith(QLatin1String("global editor"))) return {598 - 63, 395};
  return {};  // as large as its texts need
}

void AddDialogRows() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"player editor", "player editor, several players", "global editor",
                           "global editor, preview", "global editor, selected players", "options", "about"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

// A window that fits itself as it shows, keeping its place.
class FittedWindow : public QWidget {
 protected:
  void showEvent(QShowEvent* event) override {
    util::FitToScreen(this, util::ScreenPlacement::Kept);
    QWidget::showEvent(event);
  }
};

QString Text(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void frameMovesAndShrinksIntoTheArea_data();
  void frameMovesAndShrinksIntoTheArea();
  void windowsLargerThanTheScreenShrinkOntoIt();
  void dialogOpensWhollyOnTheScreen_data();
  void dialogOpensWhollyOnTheScreen();
  void dialogGivesEveryMnemonicOnce_data();
  void dialogGivesEveryMnemonicOnce();
  void chartsWindowOpensOnTheScreenWithItsMnemonics();

 private:
  std::unique_ptr<Fixture> F;
  std::unique_ptr<qvl::test::ScriptedDialogs> FDialogs;
};

void DialogsTest::initTestCase() {
  F = std::make_unique<Fixture>();
  FDialogs = std::make_unique<qvl::test::ScriptedDialogs>();
  QScreen* screen = QGuiApplication::primaryScreen();
  qInfo("screen %s, available %s", qPrintable(Text(screen->geometry())), qPrintable(Text(screen->availableGeometry())));
}

void DialogsTest::frameMovesAndShrinksIntoTheArea_data() {
  QTest::addColumn<QRect>("wanted");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("fitted");
  const QRect screen(0, 0, 800, 600);
  QTest::newRow("inside stays") << QRect(100, 100, 200, 100) << screen << QRect(100, 100, 200, 100);
  QTest::newRow("above the top") << QRect(10, -64, 300, 200) << screen << QRect(10, 0, 300, 200);
  QTest::newRow("left of the edge") << QRect(-5, 40, 300, 200) << screen << QRect(0, 40, 300, 200);
  QTest::newRow("past right and bottom") << QRect(700, 550, 200, 100) << screen << QRect(600, 500, 200, 100);
  QTest::newRow("taller than the area") << QRect(176, -64, 624, 1128) << screen << QRect(176, 0, 624, 600);
  QTest::newRow("larger both ways") << QRect(-10, -10, 1000, 900) << screen << QRect(0, 0, 800, 600);
  // A second screen right of the first, its task bar along the top.
  QTest::newRow("second screen") << QRect(1500, 0, 300, 200) << QRect(1600, 30, 1024, 738)
                                 << QRect(1600, 30, 300, 200);
}

void DialogsTest::frameMovesAndShrinksIntoTheArea() {
  QFETCH(QRect, wanted);
  QFETCH(QRect, available);
  QFETCH(QRect, fitted);
  QCOMPARE(util::FitFrameInto(wanted, available), fitted);
  // Centring a frame taller than the screen is what puts a title bar above
  // it: 1248 x 1128 on 1600 x 1000 starts at y = -64.
  QCOMPARE(util::CentredFrame(QSize(1248, 1128), QRect(0, 0, 1600, 1000)), QRect(176, -64, 1248, 1128));
}

void DialogsTest::windowsLargerThanTheScreenShrinkOntoIt() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  for (const bool fixed : {false, true}) {
    FittedWindow window;
    const QSize tooLarge = available.size() + QSize(300, 200);
    if (fixed) window.setFixedSize(tooLarge);
    else window.resize(tooLarge);
    window.move(available.topLeft() - QPoint(40, 64));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(Text(window.frameGeometry()) + " on " + Text(available)));
    QCOMPARE(window.minimumSize() == window.maximumSize(), fixed);
  }
}

void DialogsTest::dialogOpensWhollyOnTheScreen_data() { AddDialogRows(); }

void DialogsTest::dialogOpensWhollyOnTheScreen() {
  QFETCH(QString, name);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  bool checked = false;
  QVERIFY(Open(name, *F, [&](QDialog* dialog) {
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY2(available.contains(dialog->frameGeometry()),
             qPrintable(Text(dialog->frameGeometry()) + " on " + Text(available)));
    // Every button is inside the window, where the user can press it.
    for (const QAbstractButton* button : dialog->findChildren<QPushButton*>()) {
      if (!button->isVisible()) continue;
      const QRect place(button->mapTo(dialog, QPoint(0, 0)), button->size());
      QVERIFY2(dialog->rect().contains(place), qPrintable(button->text() + " at " + Text(place)));
    }
    // A dialog that fits keeps its designed size; one that does not is as
    // large as the screen allows and scrolls its pages.
    const QSize design = DesignSize(name);
    const QSize frame = dialog->frameGeometry().size() - dialog->size();
    if (design.isValid() && available.width() >= design.width() + frame.width() &&
        available.height() >= design.height() + frame.height()) {
      QCOMPARE(dialog->size(), design);
    } else if (design.isValid()) {
      QVERIFY(dialog->height() < design.height() || dialog->width() < design.width());
      if (auto* page = dialog->findChild<QScrollArea*>(QStringLiteral("GeneralScroll")))
        QVERIFY(page->verticalScrollBar()->maximum() > 0);
    }
    checked = true;
  }));
  QVERIFY(checked);
}

void DialogsTest::dialogGivesEveryMnemonicOnce_data() { AddDialogRows(); }

void DialogsTest::dialogGivesEveryMnemonicOnce() {
  QFETCH(QString, name);
  QString clashes = QStringLiteral("not shown");
  QVERIFY(Open(name, *F, [&clashes](QDialog* dialog) {
    clashes = qvl::test::MnemonicClashes(qvl::test::Mnemonics(dialog));
  }));
  QVERIFY2(clashes.isEmpty(), qPrintable(clashes));
}

void DialogsTest::chartsWindowOpensOnTheScreenWithItsMnemonics() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  RosterWindow form;
  form.LoadGameSave(qvl::test::WriteDemoFile(F->Dir));
  form.resize(available.size() * 3 / 4);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.ShowAttributeCharts();
  QWidget* charts = form.AttributeCharts();
  QVERIFY(QTest::qWaitForWindowExposed(charts));
  QVERIFY2(available.contains(charts->frameGeometry()),
           qPrintable(Text(charts->frameGeometry()) + " on " + Text(available)));
  for (const QAbstractButton* button : charts->findChildren<QPushButton*>()) {
    const QRect place(button->mapTo(charts, QPoint(0, 0)), button->size());
    QVERIFY2(charts->rect().contains(place), qPrintable(button->text() + " at " + Text(place)));
  }
  const QString clashes = qvl::test::MnemonicClashes(qvl::test::Mnemonics(charts));
  QVERIFY2(clashes.isEmpty(), qPrintable(clashes));
}

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
