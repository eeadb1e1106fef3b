// The about box's own lines (the version and rights notice come from the
// main window and are tested there) and the image module (which pictures
// the main window attaches is tested there too).
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "shell/AboutDialog.h"
#include "shell/CommandImages.h"
#include "support/ModalDriver.h"
#include "util/SystemInfo.h"

using namespace qvlgui;

namespace {

// Checks the about box by finding its child widgets by object name and comparing their texts with
// the results of the util functions for memory and operating system. The memory line is checked
// under an English and a German default locale, so its group separator differs. The OK button is
// pressed through a modal driver while exec runs. CommandImages is tested on its own, by index, by
// painted pixels and at a doubled device pixel ratio.
QLabel* Label(const AboutDialog& about, const char* name) {
  return about.findChild<QLabel*>(QLatin1String(name));
}

}  // namespace

class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void showsSystemAndMemoryLines_data();
  void showsSystemAndMemoryLines();
  void okClosesTheBox();
  void imageListHasThirtyPicturesAndNothingBeyond();
};

void AboutTest::showsSystemAndMemoryLines_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
}

void AboutTest::showsSystemAndMemoryLines() {
  QFETCH(QLocale, locale);
  // The default locale is set only around construction, so the box formats its memory figure with
  // it. It is then restored so later checks and tests see the system locale.
  QLocale::setDefault(locale);
  AboutDialog about;
  QLocale::setDefault(QLocale::system());

  QCOMPARE(about.windowTitle(), QStringLiteral("About"));
  QCOMPARE(about.height(), 355);
  QVERIFY(about.width() >= 450);
  QCOMPARE(about.findChild<QWidget*>(QStringLiteral("PictureStrip"))->width(), 169);
  QCOMPARE(Label(about, "ProgramName")->text(), QStringLiteral("Quorvale"));
  QCOMPARE(Label(about, "ProgramKind")->text(), QStringLiteral("Editor"));
  QCOMPARE(Label(about, "ProgramName")->font().pixelSize(), 29);
  QVERIFY(Label(about, "ProgramName")->font().bold());
  QCOMPARE(Label(about, "MemoryCaption")->text(), QString::fromStdString(util::MemoryCaption()));
  QCOMPARE(Label(about, "OperatingSystem")->text(),
           QString::fromStdString(util::OperatingSystemLine(util::GetWindowsVersion())));
  const int64_t kb = util::GetMemoryInfo().TotalPhysKB;
  // Over 1000 KB rules out a zero or failed memory query. Any such value has at least four digits,
  // so the last check can require the locale's group separator.
  QVERIFY(kb > 1000);
  const QString expected =
      QString::fromStdString(util::FormatThousands(kb, locale.groupSeparator().toStdString())) + QStringLiteral(" KB");
  QCOMPARE(Label(about, "Memory")->text(), expected);
  QVERIFY(Label(about, "Memory")->text().contains(locale.groupSeparator()));
}

void AboutTest::okClosesTheBox() {
  AboutDialog about;
  QVERIFY(about.findChild<QPushButton*>(QStringLiteral("OKButton"))->isDefault());
  // The queued callback presses Return on the box while exec is running. Because OK is the default
  // button, exec must then return Accepted.
  qvl::test::OnNextModal([&](QDialog*) { QTest::keyClick(&about, Qt::Key_Return); });
  QCOMPARE(about.exec(), int(QDialog::Accepted));
}

void AboutTest::imageListHasThirtyPicturesAndNothingBeyond() {
  CommandImages images;
  QCOMPARE(images.Count(), 30);
  // These indices are the pictures checked for content; the other indices below 30 are not probed
  // for pixels here.
  for (int index : {1, 2, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 19, 20, 26}) {
    const QPixmap pixmap = images.Image(index).pixmap(16, 16);
    QVERIFY2(!pixmap.isNull(), qPrintable(QString::number(index)));
    // Every picture of a command shows something.
    const QImage image = pixmap.toImage();
    bool painted = false;
    // A picture counts as painted as soon as one pixel has nonzero alpha, and both loops stop at
    // that pixel.
    for (int y = 0; y < image.height() && !painted; ++y)
      for (int x = 0; x < image.width() && !painted; ++x) painted = qAlpha(image.pixel(x, y)) > 0;
    QVERIFY2(painted, qPrintable(QString::number(index)));
  }
  // On a doubled screen a picture is drawn at twice its size, not four times.
  const QPixmap doubled = images.Image(CommandImages::iiOpen).pixmap(QSize(16, 16), 2.0);
  QCOMPARE(doubled.size(), QSize(32, 32));
  QCOMPARE(doubled.devicePixelRatio(), 2.0);
  // iiExit gives a null icon, and so do 30 and -1, the indices just outside 0..29.
  QVERIFY(images.Image(CommandImages::iiExit).isNull());
  QVERIFY(images.Image(30).isNull());
  QVERIFY(images.Image(-1).isNull());
}

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
