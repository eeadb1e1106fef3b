// The donation window: its page text, the picture line, where its window
// goes on small and scaled screens, and what the browser program shows
// after one and after two ShowDonation calls.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include "shell/WebBrowser.h"
#include "shell/DonationWindow.h"

#ifdef Q_OS_LINUX
#include <signal.h>
#endif

using namespace qvlgui;

namespace {

// Runs script in the page and waits for its result.
QVariant Evaluate(WebBrowser* browser, const QString& script) {
  // The result and the flag are shared pointers captured by value, so a callback that arrives
  // after this function has given up still writes into live memory and not into a finished stack
  // frame.
  auto result = std::make_shared<QVariant>();
  auto done = std::make_shared<bool>(false);
  browser->RunScript(script, [result, done](const QVariant& value) {
    *result = value;
    *done = true;
  });
  // qWaitFor keeps the event loop running for up to 20 seconds. On timeout a marker string comes
  // back instead of an invalid QVariant, so a missing answer never matches any text the tests look
  // for.
  if (!QTest::qWaitFor([&] { return *done; }, 20000)) return QVariant(QStringLiteral("<no answer>"));
  return *result;
}

// Waits until the browser has finished loading the page that holds text.
bool WaitForPage(WebBrowser* browser) {
  // Each poll runs a fresh script through Evaluate, so one poll can itself wait up to 20 seconds
  // inside this 30-second wait. The script returns an empty string while the page has no body yet.
  return QTest::qWaitFor(
      [&] { return Evaluate(browser, QStringLiteral("document.body ? document.body.innerText : ''")).toString().contains(QStringLiteral("Thanks,")); },
      30000);
}

#ifdef Q_OS_LINUX
// The browser programs this test has running: its children named
// qvlwebbrowser ("/proc/<pid>/stat" reads "pid (name) state parent ...").
QList<qint64> BrowserPrograms() {
  QList<qint64> programs;
  // The parent field in stat is decimal text, so this process's id is kept as bytes and compared
  // without parsing.
  const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
  // Every entry under /proc is tried. Entries without a readable stat file are skipped by the
  // failed open, and the name check below filters out the rest.
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // The program name sits in parentheses and may itself hold spaces, so fields are counted from
    // two characters past the last ')', which skips it and the space after it. For "123
    // (qvlwebbrowser) S 99 …", rest[0] is "S" and rest[1] is "99", the parent id.
    const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Only direct children of this test with that exact name count, so browser programs started by
    // other processes are ignored.
    if (text.contains("(qvlwebbrowser)") && rest.size() > 1 && rest[1] == self) programs.append(pid.toLongLong());
  }
  return programs;
}
#endif

}  // namespace

// Each slot builds its own DonationWindow. The browser-dependent slots share one running program
// only for the lifetime of their form.
class DonationWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void pageHasItsTwentyFourLines();
  void pictureLineNamesTheLocalFileWhenItExists();
  void pictureLineIsDroppedWithoutThePicture();
  void windowFitsTheScreen_data();
  void windowFitsTheScreen();
  void browserIsCreatedOnFirstShowOnly();
  void secondShowReplacesThePage();
  void browserThatEndedStartsAgain();

 private:
  static bool HaveBrowserProgram();
};

// The browser program is looked for beside the test executable. Tests that need a live page skip
// when it is not there.
bool DonationWindowTest::HaveBrowserProgram() {
  return QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/qvlwebbrowser"));
}

// Only lines with a known fixed content are checked; the others are covered by the count of 24.
void DonationWindowTest::pageHasItsTwentyFourLines() {
  const QStringList lines = DonationPageLines();
  QCOMPARE(lines.size(), 24);
  QCOMPARE(lines[0], QStringLiteral("<html>"));
  QCOMPARE(lines[1], QStringLiteral("<form action=\"https://www.paypal.com/cgi-bin/webscr\" method=\"post\">"));
  QCOMPARE(lines[2], QStringLiteral("<input type=\"hidden\" name=\"cmd\" value=\"_xclick\">"));
  QCOMPARE(lines[3], QStringLiteral("<input type=\"hidden\" name=\"business\" value=\"%1\">").arg(QLatin1String(DonationRecipient)));
  QVERIFY(lines[7].startsWith(QStringLiteral("<input type=\"image\" src=\"https://www.paypal.com/en_US/i/btn/x-click-but21.gif\"")));
  QVERIFY(lines[7].endsWith(QStringLiteral("alt=\"Make payments with PayPal - it's fast, free and secure!\">")));
  // With no picture path given, the default page carries the constant picture line at index 18.
  QCOMPARE(lines[18], QLatin1String(PictureLine));
  QCOMPARE(lines[20], QStringLiteral("<p><b><font size=\"4\" face=\"Arial\">%1</font></b></p>").arg(QLatin1String(DonationSignature)));
  QVERIFY(lines[21].isEmpty());
  QCOMPARE(lines[22], QStringLiteral("</form>"));
  QCOMPARE(lines[23], QStringLiteral("</html>"));
}

// The file only has to exist for the picture line to name it.
void DonationWindowTest::pictureLineNamesTheLocalFileWhenItExists() {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("Tovanne.gif"));
  QFile file(picture);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("GIF89a");
  file.close();

  DonationWindow form(nullptr, picture);
  // Page lines are joined with CRLF, so splitting on it gives back exactly the 24 lines.
  const QStringList lines = form.PageText().split(QStringLiteral("\r\n"));
  QCOMPARE(lines.size(), 24);
  const QString url = QUrl::fromLocalFile(picture).toString();
  QCOMPARE(lines[18], QStringLiteral("<p><img border=\"0\" src=\"%1\" width=\"222\" height=\"148\"></p>").arg(url));
  QVERIFY(!form.IsVisible());
}

void DonationWindowTest::pictureLineIsDroppedWithoutThePicture() {
  DonationWindow form(nullptr, QStringLiteral("/nonexistent/Images/Tovanne.gif"));
  const QStringList lines = form.PageText().split(QStringLiteral("\r\n"));
  QCOMPARE(lines.size(), 24);
  QVERIFY(lines[18].isEmpty());
  QVERIFY(!form.PageText().contains(QStringLiteral("<img")));
  QStringList expected = DonationPageLines();
  expected[18].clear();
  QCOMPARE(lines, expected);
}

void DonationWindowTest::windowFitsTheScreen_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QSize>("size");
  // The available areas are in the screen's own (scaled) units: 1600 x 1000
  // at 200% offers 800 x 500, less a panel.
  QTest::newRow("1400x900") << QRect(0, 0, 1400, 900) << QSize(816, 628);
  // A 1024 x 728 area still holds the full 816 x 628 window, so only the last two rows shrink it.
  QTest::newRow("1024x768 with a panel") << QRect(0, 0, 1024, 728) << QSize(816, 628);
  // The expected sizes are the available area less 16 pixels across and 48 down: 800 − 16 = 784
  // and 480 − 48 = 432.
  QTest::newRow("1600x1000 at 200%") << QRect(0, 0, 800, 480) << QSize(784, 432);
  // An area that starts at x = 1024 checks that centring uses the area's own offset and not the
  // origin; here 500 − 48 = 452.
  QTest::newRow("second screen at 200%") << QRect(1024, 0, 800, 500) << QSize(784, 452);
}

void DonationWindowTest::windowFitsTheScreen() {
  QFETCH(QRect, available);
  QFETCH(QSize, size);
  const QRect geometry = DonationWindowGeometry(available);
  QCOMPARE(geometry.size(), size);
  // Whole on the screen, frame included, and centred.
  QVERIFY(available.contains(geometry.marginsAdded(WindowFrameAllowance)));
  const QPoint offCentre = geometry.marginsAdded(WindowFrameAllowance).center() - available.center();
  // One pixel is allowed either way, for rounding when the leftover space is odd.
  QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1, qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

// The browser is not created until the first show, and a second show keeps the same instance.
void DonationWindowTest::browserIsCreatedOnFirstShowOnly() {
  if (!HaveBrowserProgram()) QSKIP("built without the browser engine");
  DonationWindow form(nullptr, QString());
  QVERIFY(form.Browser() == nullptr);
  QVERIFY(!form.IsVisible());
  form.ShowDonation();
  QVERIFY(form.Browser() != nullptr);
  QVERIFY(form.IsVisible());
  WebBrowser* first = form.Browser();
  form.ShowDonation();
  QCOMPARE(form.Browser(), first);
}

void DonationWindowTest::secondShowReplacesThePage() {
  if (!HaveBrowserProgram()) QSKIP("built without the browser engine");
  DonationWindow form(nullptr, QString());
  form.ShowDonation();
  QVERIFY(WaitForPage(form.Browser()));
  // Close hides the form but keeps its browser, so the next show reloads into the same one.
  form.Close();
  QVERIFY(!form.IsVisible());
  form.ShowDonation();
  QVERIFY(form.IsVisible());
  QVERIFY(WaitForPage(form.Browser()));
  QCOMPARE(Evaluate(form.Browser(), QStringLiteral("document.forms.length")).toInt(), 1);
  // Splitting on a marker gives one more piece than it has occurrences, so 1 here means the text
  // is there once: the page was replaced, not appended.
  QCOMPARE(Evaluate(form.Browser(), QStringLiteral("document.body.innerText.split('Thanks,').length - 1")).toInt(), 1);
  QCOMPARE(Evaluate(form.Browser(), QStringLiteral("document.forms[0].elements['business'].value")).toString(),
           QLatin1String(DonationRecipient));
  QCOMPARE(Evaluate(form.Browser(), QStringLiteral("document.forms[0].method")).toString(), QStringLiteral("post"));
}

void DonationWindowTest::browserThatEndedStartsAgain() {
  if (!HaveBrowserProgram()) QSKIP("built without the browser engine");
#ifndef Q_OS_LINUX
  QSKIP("finds the browser program through /proc");
#else
  DonationWindow form(nullptr, QString());
  form.ShowDonation();
  QVERIFY(WaitForPage(form.Browser()));
  const QList<qint64> programs = BrowserPrograms();
  // Exactly one child program is running, so programs[0] is the one this form started.
  QCOMPARE(programs.size(), 1);

  // A script still running when the program goes answers with nothing,
  // rather than never.
  bool answered = false;
  QVariant result(QStringLiteral("unanswered"));
  // The endless loop keeps the callback pending, so the kill happens while a script is still
  // unanswered. Capturing by reference holds because this function waits below.
  form.Browser()->RunScript(QStringLiteral("for (;;) {}"), [&](const QVariant& value) {
    answered = true;
    result = value;
  });
  // The short wait lets the script reach the program before it is killed.
  QTest::qWait(200);
  ::kill(static_cast<pid_t>(programs[0]), SIGKILL);
  // QTRY keeps the event loop running for up to 10 seconds while it waits for the callback.
  QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
  // The answer for the dead program is an invalid QVariant, which is not the "unanswered" value
  // set above.
  QVERIFY(!result.isValid());
  // When the program ends, the form hides itself and the browser drops its document.
  QVERIFY(!form.IsVisible());
  QVERIFY(!form.Browser()->HasDocument());

  // The next show starts the program anew, page and all.
  form.ShowDonation();
  QVERIFY(form.IsVisible());
  QVERIFY(WaitForPage(form.Browser()));
  QCOMPARE(Evaluate(form.Browser(), QStringLiteral("document.forms.length")).toInt(), 1);
#endif
}

int main(int argc, char* argv[]) {
  // The browser's own sandbox refuses to run as root, which is how the
  // tests run in containers; the page is our own.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The engine runs with no GPU and in one process.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --single-process");
  QApplication app(argc, argv);
  DonationWindowTest test;
  // qExec runs every private slot in order and returns the number of failures as the exit code.
  return QTest::qExec(&test, argc, argv);
}

#include "DonationWindowTest.moc"
