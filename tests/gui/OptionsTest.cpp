// The options file (reading, writing, what survives a run) and the options
// dialog.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "data/Errors.h"
#include "shell/Options.h"
#include "shell/OptionsDialog.h"
#include "support/Fifo.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::MessageKind;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;

namespace {

// Joins the name onto the temporary folder through its / operator and converts the std::filesystem
// path back to a QString, so the result uses the platform's separators.
QString PathIn(const TempDir& dir, const QString& name) {
  return QString::fromStdString((dir / name.toStdString()).string());
}

// QFile's WriteOnly mode truncates an existing file, so each call replaces the whole content. A
// failed QVERIFY here returns only from this helper, not from the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as an empty array, so comparing a missing file's bytes gives
// empty rather than failing here.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// An empty file, so that a recent entry naming it counts as existing.
QString Touch(const TempDir& dir, const QString& name) {
  const QString path = PathIn(dir, name);
  WriteFile(path, {});
  return path;
}

// A control of the options dialog, by its name.
template <typename T>
T* Control(const OptionsDialog& form, const char* name) {
  // Looks the control up by its object name. qFatal stops the whole run, so a renamed control
  // fails at once instead of handing a null pointer to a click.
  T* control = form.findChild<T*>(QLatin1String(name));
  if (!control) qFatal("options dialog has no control %s", name);
  return control;
}

QCheckBox* LargeValuesBox(const OptionsDialog& form) { return Control<QCheckBox>(form, "cbLargeValues"); }
QCheckBox* AutoBackupBox(const OptionsDialog& form) { return Control<QCheckBox>(form, "cbAutoBackup"); }
QPushButton* Button(const OptionsDialog& form, const char* name) { return Control<QPushButton>(form, name); }

}  // namespace

// Qt Test runs each private slot as one test. A slot ending in _data fills the table of rows that
// the slot of the same name reads with QFETCH, running once per row.
class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void readsFourRecentKeysDroppingMissingFiles();
  void readsTheFileInAnyWindowsEncoding_data();
  void readsTheFileInAnyWindowsEncoding();
  void readsFlagsAsIntegers_data();
  void readsFlagsAsIntegers();
  void backupOnOpenDecidesAutoBackup_data();
  void backupOnOpenDecidesAutoBackup();
  void missingFileGivesDefaultsAndIsCreated();
  void fifoInPlaceOfTheFileIsTakenAsMissingAndNeverWritten();
  void writeReplacesRecentAndKeepsUnknownEntries();
  void writeWritesEveryEntryButOnlyFourComeBack();
  void writeFailureNamesFileAndReason();
  void folderAndGridLayoutComeBackAndEmptyOnesAreLeftOut();
  void addRecentFileIgnoresLetterCase();
  void dialogCopiesBackOnlyOnOk_data();
  void dialogCopiesBackOnlyOnOk();
  void dialogShowsTheFlags();
  void dialogShowsAndOpensTheBackupFolder();
};

// Key 0 is a file in the temporary folder, 1 exists, 2 names a file never made and is dropped, 3
// exists, and 4 exists but lies past the four keys read. Key 5 repeats 4. So the list comes back
// as key 0, key 1 and key 3, in key order.
void OptionsTest::readsFourRecentKeysDroppingMissingFiles() {
  TempDir dir;
  // On Windows this is a path with folders; elsewhere a backslash is an
  // ordinary character, so the same text names one file in dir.
  const QString windowsStyle = Touch(dir, QStringLiteral("C:\\Saves\\My Roster.ROS"));
  const QString a = Touch(dir, QStringLiteral("a.ROS"));
  const QString c = Touch(dir, QStringLiteral("c.FXG"));
  const QString e = Touch(dir, QStringLiteral("e.ROS"));
  const QString ini = PathIn(dir, QStringLiteral("QuorvaleOptions.ini"));
  WriteFile(ini, QStringLiteral("[Recent]\r\n0=%1\r\n1=%2\r\n2=%3\r\n3=%4\r\n4=%5\r\n5=%5\r\n")
                     .arg(windowsStyle, a, PathIn(dir, QStringLiteral("gone.ROS")), c, e)
                     .toUtf8());

  const Options options(ini);
  QCOMPARE(options.RecentFiles, QStringList({windowsStyle, a, c}));
}

void OptionsTest::readsTheFileInAnyWindowsEncoding_data() {
  QTest::addColumn<QString>("encoding");
  QTest::newRow("UTF-8") << "utf8";
  QTest::newRow("UTF-8 with signature") << "utf8bom";
  QTest::newRow("ANSI code page") << "latin1";
  QTest::newRow("UTF-16 with signature") << "utf16";
  QTest::newRow("LF line ends") << "lf";
}

// Each row writes the same INI text in a different byte encoding. Both the recent entry and the
// flag must survive decoding.
void OptionsTest::readsTheFileInAnyWindowsEncoding() {
  QFETCH(QString, encoding);
  TempDir dir;
  // The é makes the saved file's name non-ASCII, so a wrong decoding would name a file that does
  // not exist and the entry would be dropped.
  const QString saved = Touch(dir, QStringLiteral("Caf\u00e9 Saison.FXG"));
  const QString text = QStringLiteral("[Recent]\r\n0=%1\r\n[Options]\r\nLargeValues=1\r\n").arg(saved);
  QByteArray bytes;
  if (encoding == "utf8") bytes = text.toUtf8();
  if (encoding == "utf8bom") bytes = "\xEF\xBB\xBF" + text.toUtf8();
  // Latin-1 stores é as one byte that is not valid UTF-8, so this row needs a fallback from UTF-8
  // decoding.
  if (encoding == "latin1") bytes = text.toLatin1();
  if (encoding == "utf16") {
    QStringEncoder toUtf16(QStringEncoder::Utf16LE);
    // Bytes FF FE are the UTF-16 little-endian byte order mark, followed by the text encoded to
    // match.
    bytes = "\xFF\xFE" + QByteArray(toUtf16(text));
  }
  // Removing every carriage return leaves bare LF line ends in the otherwise identical UTF-8 text.
  if (encoding == "lf") bytes = QString(text).remove(QLatin1Char('\r')).toUtf8();
  // The options file itself sits in a folder with a non-ASCII name.
  const QString folder = PathIn(dir, QStringLiteral("R\u00e9glages"));
  QVERIFY(QDir().mkpath(folder));
  const QString ini = folder + QStringLiteral("/QuorvaleOptions.ini");
  WriteFile(ini, bytes);

  const Options options(ini);
  QCOMPARE(options.RecentFiles, QStringList{saved});
  QVERIFY(options.LargeValues);
}

// Rows fix how a flag value is parsed. A plain decimal or 0x/0X hex integer counts, and any
// nonzero value, even one too wide for 32 or 64 bits, is true. Surrounding quotes are removed. A
// bare prefix, a signed hex value, trailing text, text, empty or a missing key gives false. When
// the key repeats, only its first line counts.
void OptionsTest::readsFlagsAsIntegers_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("expected");
  QTest::newRow("1") << "LargeValues=1" << true;
  QTest::newRow("0") << "LargeValues=0" << false;
  QTest::newRow("other integer") << "LargeValues=-7" << true;
  QTest::newRow("hex one") << "LargeValues=0x1" << true;
  QTest::newRow("hex zero, capital X") << "LargeValues=0X0" << false;
  QTest::newRow("hex digits") << "LargeValues=0xfF" << true;
  QTest::newRow("prefix only") << "LargeValues=0x" << false;
  QTest::newRow("hex with sign") << "LargeValues=0x-1" << false;
  QTest::newRow("text") << "LargeValues=abc" << false;
  QTest::newRow("number with text") << "LargeValues=1abc" << false;
  QTest::newRow("empty") << "LargeValues=" << false;
  QTest::newRow("quoted") << "LargeValues=\"1\"" << true;
  QTest::newRow("missing") << "Other=1" << false;
  QTest::newRow("beyond 32 bits") << "LargeValues=99999999999" << true;
  QTest::newRow("many zeros") << "LargeValues=-000000000000000000000" << false;
  QTest::newRow("long hex") << "LargeValues=0x10000000000000000" << true;
  QTest::newRow("twice, first is 1") << "LargeValues=1\r\nLargeValues=0" << true;
  QTest::newRow("twice, first is 0") << "LargeValues=0\r\nLargeValues=1" << false;
}

void OptionsTest::readsFlagsAsIntegers() {
  QFETCH(QString, line);
  QFETCH(bool, expected);
  TempDir dir;
  const QString ini = PathIn(dir, QStringLiteral("QuorvaleOptions.ini"));
  // The same value is also written under BackupOnOpen, so one row checks both flags through the
  // same parser. For the "missing" row, the replacement finds nothing and both lines read Other=1.
  QString backupLine = line;
  backupLine.replace(QStringLiteral("LargeValues"), QStringLiteral("BackupOnOpen"));
  WriteFile(ini, QStringLiteral("[Options]\r\n%1\r\n%2\r\n").arg(line, backupLine).toUtf8());

  const Options options(ini);
  QCOMPARE(options.LargeValues, expected);
  // Backups stay on unless the key says otherwise.
  QCOMPARE(options.AutoBackup, line.startsWith(QLatin1String("LargeValues")) ? expected : true);
  // The large-values flag switches the top attribute value between 127 and 99. AttributeRange must
  // report the same top, with a floor of zero.
  QCOMPARE(options.MaxAttributeValue(), expected ? 127 : 99);
  QCOMPARE(options.AttributeRange().MaxAttributeValue, options.MaxAttributeValue());
  QCOMPARE(options.AttributeRange().MinAttributeValue, 0);
}

void OptionsTest::backupOnOpenDecidesAutoBackup_data() {
  QTest::addColumn<QString>("lines");
  QTest::addColumn<bool>("expected");
  // Every file written while the box could not be ticked says AutoBackup=0.
  QTest::newRow("old file, AutoBackup=0") << "AutoBackup=0" << true;
  QTest::newRow("old file, AutoBackup=1") << "AutoBackup=1" << true;
  QTest::newRow("BackupOnOpen=0") << "AutoBackup=1\r\nBackupOnOpen=0" << false;
  QTest::newRow("BackupOnOpen=1") << "AutoBackup=0\r\nBackupOnOpen=1" << true;
}

void OptionsTest::backupOnOpenDecidesAutoBackup() {
  QFETCH(QString, lines);
  QFETCH(bool, expected);
  TempDir dir;
  const QString ini = PathIn(dir, QStringLiteral("QuorvaleOptions.ini"));
  WriteFile(ini, QStringLiteral("[Options]\r\n%1\r\n").arg(lines).toUtf8());
  Options options(ini);
  QCOMPARE(options.AutoBackup, expected);
  // Both keys are written with the setting, so that it survives the next
  // run and other programs reading AutoBackup see it.
  options.AutoBackup = !expected;
  options.Write();
  // The value written is the opposite of the one read, so the file must hold this digit under both
  // keys before the re-read below.
  const QByteArray flag = expected ? "0" : "1";
  const QByteArray written = ReadFile(ini);
  QVERIFY2(written.contains("AutoBackup=" + flag + "\r\n") && written.contains("BackupOnOpen=" + flag + "\r\n"),
           written.constData());
  QCOMPARE(Options(ini).AutoBackup, !expected);
}

void OptionsTest::missingFileGivesDefaultsAndIsCreated() {
  TempDir dir;
  const QString ini = PathIn(dir, QStringLiteral("QuorvaleOptions.ini"));
  Options options(ini);
  QVERIFY(options.RecentFiles.isEmpty());
  QVERIFY(!options.LargeValues);
  QVERIFY(options.AutoBackup);
  QVERIFY(options.Write());
  // A fresh file is written byte-exact with CRLF ends. An empty recent list writes no [Recent]
  // section at all.
  QCOMPARE(ReadFile(ini), QByteArray("[Options]\r\nLargeValues=0\r\nAutoBackup=1\r\nBackupOnOpen=1\r\n"));
}

// A FIFO standing where the options file should be must not make opening it wait. It must be
// treated like a missing file, and the write must leave it in place.
void OptionsTest::fifoInPlaceOfTheFileIsTakenAsMissingAndNeverWritten() {
#ifdef _WIN32
  QSKIP("no FIFOs on Windows");
#endif
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("QuorvaleOptions.ini"));
  qvl::test::FifoGuard fifo(ini);
  QVERIFY(fifo.Made());
  ScriptedDialogs dialogs;
  Options options(ini);
  // Unblocked reports whether the program's open of the FIFO got through, which would mean reading
  // waited on it.
  QVERIFY2(!fifo.Unblocked(), "reading the options waited on the FIFO");
  QVERIFY(options.RecentFiles.isEmpty());
  QVERIFY(!options.LargeValues);
  QVERIFY(options.AutoBackup);

  // At the end of the run: nothing written, nothing said, the FIFO stays.
  options.LargeValues = true;
  options.RecentFiles = {QStringLiteral("/x/a.ROS")};
  // WriteOptionsFile reports failure through its result only: it shows no message here, unlike the
  // missing-folder case below.
  QVERIFY(!WriteOptionsFile(options));
  QVERIFY2(!fifo.Unblocked(), "writing the options waited on the FIFO");
  QCOMPARE(dialogs.Messages.size(), 0);
  QVERIFY(std::filesystem::is_fifo(ini.toStdString()));
}

void OptionsTest::writeReplacesRecentAndKeepsUnknownEntries() {
  TempDir dir;
  const QString ini = PathIn(dir, QStringLiteral("QuorvaleOptions.ini"));
  // The starting file mixes a comment, a foreign section, recent keys with gaps (0, 1, 4, 5), and
  // repeated keys under [Options], both ours and another program's.
  WriteFile(ini,
            "; kept comment\r\n[Window]\r\nLeft=10\r\n"
            "[Recent]\r\n0=/nowhere/a.ROS\r\n1=/nowhere/b.ROS\r\n4=/nowhere/e.ROS\r\n5=/nowhere/f.ROS\r\n"
            "[Options]\r\nLargeValues=0\r\nAutoBackup=1\r\nTheme=dark\r\nLargeValues=1\r\nTheme=light\r\n");
  Options options(ini);
  QVERIFY(!options.LargeValues);  // a key's first line counts
  QVERIFY(options.AutoBackup);
  options.RecentFiles = {QStringLiteral("C:\\Saves\\My Roster.ROS"), QStringLiteral("D:\\Saisons\\\u00e9t\u00e9.FXG")};
  options.LargeValues = true;
  // A key added by hand while the program runs survives too.
  WriteFile(ini, ReadFile(ini) + "[Added]\r\nKey=Value\r\n");
  options.Write();

  const QByteArray written = ReadFile(ini);
  // Every newline must belong to a CRLF pair: no bare LF may be introduced by merging.
  QCOMPARE(written.count('\n'), written.count("\r\n"));
  const QString text = QString::fromUtf8(written);
  QVERIFY2(text.startsWith(QStringLiteral("; kept comment\r\n")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("[Window]\r\nLeft=10\r\n")), qPrintable(text));
  // No run of blank lines may be left where old entries were removed.
  QVERIFY2(!text.contains(QStringLiteral("\r\n\r\n\r\n")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("[Added]\r\nKey=Value\r\n")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("[Recent]\r\n0=C:\\Saves\\My Roster.ROS\r\n1=D:\\Saisons\\\u00e9t\u00e9.FXG\r\n")),
           qPrintable(text));
  // Recent keys beyond the new list, including 4 and 5 from the old file, are removed rather than
  // kept as stale entries.
  QVERIFY(!text.contains(QStringLiteral("2=")));
  QVERIFY(!text.contains(QStringLiteral("4=")));
  QVERIFY(!text.contains(QStringLiteral("5=")));
  // Our keys keep one line each, in the place of their first; another
  // program's key keeps all its lines.
  QVERIFY2(text.contains(QStringLiteral(
               "[Options]\r\nLargeValues=1\r\nAutoBackup=1\r\nTheme=dark\r\nTheme=light\r\nBackupOnOpen=1\r\n")),
           qPrintable(text));
}

void OptionsTest::writeWritesEveryEntryButOnlyFourComeBack() {
  TempDir dir;
  const QString ini = PathIn(dir, QStringLiteral("QuorvaleOptions.ini"));
  QStringList six;
  // Six real files, more than the four keys read back, so the test can show the writer keeps them
  // all.
  for (int i = 0; i < 6; ++i) six.append(Touch(dir, QStringLiteral("f%1.ROS").arg(i)));
  // Characters an INI reader might take for syntax are part of the value.
  six[2] = Touch(dir, QStringLiteral("C:\\Saves;Old\\#1 = [Roster] \u00e9.ROS"));
  Options options(ini);
  options.RecentFiles = six;
  options.Write();
  const QString text = QString::fromUtf8(ReadFile(ini));
  // Each of the six entries is written under its index, with the special characters in entry 2
  // left as they are.
  for (int i = 0; i < 6; ++i) QVERIFY(text.contains(QStringLiteral("%1=%2\r\n").arg(i).arg(six[i])));

  // The next run finds the four most recent; one of them has gone since.
  QFile::remove(six[1]);
  const Options next(ini);
  // Only keys 0 to 3 are read. Key 1's file is gone, so three remain: 0, 2 and 3, in that order.
  QCOMPARE(next.RecentFiles, QStringList({six[0], six[2], six[3]}));
}

void OptionsTest::folderAndGridLayoutComeBackAndEmptyOnesAreLeftOut() {
  TempDir dir;
  const QString ini = PathIn(dir, QStringLiteral("QuorvaleOptions.ini"));
  Options options(ini);
  // A new Options has both text settings empty.
  QVERIFY(options.LastFolder.isEmpty() && options.GridLayout.isEmpty());
  options.LastFolder = QStringLiteral("C:\\Saves;Old\\\u00e9t\u00e9");
  options.GridLayout = QStringLiteral("v1;cols=Jersey:40,FirstName:90;sort=LastName:a");
  options.GlobalEditorPreview = true;
  options.Write();
  Options next(ini);
  QCOMPARE(next.LastFolder, options.LastFolder);
  QCOMPARE(next.GridLayout, options.GridLayout);
  QVERIFY(next.GlobalEditorPreview);

  // An empty text removes its key; one with a line break cannot be kept.
  next.GridLayout.clear();
  // The line break would split the INI line, so the writer must drop this value and leave the key
  // out entirely.
  next.LastFolder = QStringLiteral("/a\nb");
  next.GlobalEditorPreview = false;
  next.Write();
  const QString text = QString::fromUtf8(ReadFile(ini));
  // "Layout=" matches any key ending that way, so it also catches the grid layout key under
  // whatever name it is written.
  QVERIFY2(!text.contains(QStringLiteral("Layout=")) && !text.contains(QStringLiteral("LastFolder=")) &&
               !text.contains(QStringLiteral("GlobalEditorPreview=")),
           qPrintable(text));
}

void OptionsTest::writeFailureNamesFileAndReason() {
  TempDir dir;
  // The parent folder does not exist, so opening the file for writing fails and nothing is
  // created.
  const QString ini = PathIn(dir, QStringLiteral("no such folder/QuorvaleOptions.ini"));
  Options options(ini);
  options.RecentFiles = {QStringLiteral("/x.ROS")};
  // Write itself throws qvl::FileError. WriteOptionsFile turns that into false and exactly one
  // error message.
  QVERIFY_THROWS_EXCEPTION(qvl::FileError, options.Write());

  ScriptedDialogs dialogs;
  QVERIFY(!WriteOptionsFile(options));
  QCOMPARE(dialogs.Errors().size(), 1);
  const QString message = dialogs.Errors().first();
  QVERIFY2(message.contains(ini), qPrintable(message));
  // The message must carry the operating system's reason text as well as the full path.
  QVERIFY2(message.contains(QStringLiteral("No such file or directory")), qPrintable(message));
  QVERIFY(!QFile::exists(ini));
}

void OptionsTest::addRecentFileIgnoresLetterCase() {
  Options options(QStringLiteral("/nonexistent/QuorvaleOptions.ini"));
  options.RecentFiles = {QStringLiteral("C:\\A.ROS"), QStringLiteral("C:\\Saves\\B.fxg"), QStringLiteral("C:\\C.ROS")};
  // The match ignores case: B's entry moves to the front with the new spelling and is not kept
  // twice. A and C keep their order behind it.
  options.AddRecentFile(QStringLiteral("c:\\saves\\b.FXG"));
  QCOMPARE(options.RecentFiles,
           QStringList({QStringLiteral("c:\\saves\\b.FXG"), QStringLiteral("C:\\A.ROS"), QStringLiteral("C:\\C.ROS")}));
  // A new name goes to the front and the list grows from three to four.
  options.AddRecentFile(QStringLiteral("C:\\D.ROS"));
  QCOMPARE(options.RecentFiles.size(), 4);
  QCOMPARE(options.RecentFiles.first(), QStringLiteral("C:\\D.ROS"));
}

// Each row ticks or unticks the box, then closes the dialog one way. Only OK makes Execute return
// true and copies the box back into the options; every other way leaves LargeValues as it was.
void OptionsTest::dialogCopiesBackOnlyOnOk_data() {
  QTest::addColumn<bool>("initial");
  QTest::addColumn<QString>("close");
  QTest::addColumn<bool>("expectedResult");
  QTest::addColumn<bool>("expectedLarge");
  QTest::newRow("tick, OK") << false << "ok" << true << true;
  QTest::newRow("untick, OK") << true << "ok" << true << false;
  QTest::newRow("tick, Cancel") << false << "cancel" << false << false;
  QTest::newRow("untick, Escape") << true << "escape" << false << true;
  QTest::newRow("tick, close box") << false << "close" << false << false;
}

void OptionsTest::dialogCopiesBackOnlyOnOk() {
  QFETCH(bool, initial);
  QFETCH(QString, close);
  QFETCH(bool, expectedResult);
  QFETCH(bool, expectedLarge);
  // The path points nowhere; building Options and the dialog needs no file.
  Options options(QStringLiteral("/nonexistent/QuorvaleOptions.ini"));
  options.LargeValues = initial;
  options.AutoBackup = true;
  OptionsDialog form(options);
  // Starting opposite to the expected value proves the callback ran and read the box while the
  // dialog was open.
  bool shownState = !initial;
  qvl::test::OnNextModal([&](QDialog*) {
    shownState = LargeValuesBox(form)->isChecked();
    QTest::mouseClick(LargeValuesBox(form), Qt::LeftButton);
    if (close == "ok") QTest::mouseClick(Button(form, "btnOK"), Qt::LeftButton);
    if (close == "cancel") QTest::mouseClick(Button(form, "btnCancel"), Qt::LeftButton);
    if (close == "escape") QTest::keyClick(&form, Qt::Key_Escape);
    if (close == "close") form.close();
  });
  // Execute returns only after the dialog closes, so the callback must do the clicking and the
  // closing itself.
  QCOMPARE(form.Execute(), expectedResult);
  QCOMPARE(shownState, initial);
  QCOMPARE(options.LargeValues, expectedLarge);
  // AutoBackup is not touched in any row, so it must stay true whether or not the dialog's values
  // are copied back.
  QVERIFY(options.AutoBackup);
}

void OptionsTest::dialogShowsTheFlags() {
  Options options(QStringLiteral("/nonexistent/QuorvaleOptions.ini"));
  options.AutoBackup = true;
  OptionsDialog form(options);
  QCOMPARE(form.windowTitle(), QStringLiteral("Quorvale Options"));
  QCOMPARE(LargeValuesBox(form)->text(), QStringLiteral("Large Attribute &Values:"));
  QCOMPARE(LargeValuesBox(form)->toolTip(), QStringLiteral("When checked, enables attributes values up to 127"));
  QCOMPARE(AutoBackupBox(form)->text(), QStringLiteral("&Auto-Backup Files:"));
  QCOMPARE(AutoBackupBox(form)->toolTip(),
           QStringLiteral("Automatically copy opened file to backup folder in case editing causes corruption"));
  QVERIFY(AutoBackupBox(form)->isEnabled());
  qvl::test::OnNextModal([&](QDialog*) {
    QVERIFY(AutoBackupBox(form)->isChecked());
    QTest::mouseClick(AutoBackupBox(form), Qt::LeftButton);
    // Return on a checkbox must trigger the dialog's default button, since Execute is expected to
    // report OK.
    QTest::keyClick(LargeValuesBox(form), Qt::Key_Return);
  });
  QVERIFY(form.Execute());
  QVERIFY(!options.AutoBackup);
  // The dialog must be at least this big and have equal minimum and maximum sizes, so it cannot be
  // resized.
  QVERIFY(form.width() >= 335 && form.height() >= 194);
  QCOMPARE(form.minimumSize(), form.maximumSize());
}

void OptionsTest::dialogShowsAndOpensTheBackupFolder() {
  QTemporaryDir dir;
  const QString byDefault = dir.filePath(QStringLiteral("from environment"));
  // The environment variable sets the default backup folder. The scope guard clears it even when a
  // failed check returns early.
  qputenv("QVL_BACKUP_FOLDER", byDefault.toUtf8());
  const auto restore = qScopeGuard([] { qunsetenv("QVL_BACKUP_FOLDER"); });
  Options options(QStringLiteral("/nonexistent/QuorvaleOptions.ini"));
  ScriptedDialogs dialogs;
  QList<QUrl> opened;
  bool opens = true;
  // Each call sets the backup folder, opens a new dialog, and records what the folder box shows.
  // It runs the given action, then cancels. The injected opener records each URL it is asked to
  // open and returns opens, standing in for the desktop's folder opener.
  auto run = [&](const QString& setting, const std::function<void(OptionsDialog&)>& act) {
    options.BackupFolder = setting;
    OptionsDialog form(options);
    form.SetFolderOpener([&](const QUrl& url) {
      opened.append(url);
      return opens;
    });
    QString shown;
    qvl::test::OnNextModal([&](QDialog*) {
      shown = Control<QLineEdit>(form, "edBackupFolder")->text();
      act(form);
      Button(form, "btnCancel")->click();
    });
    form.Execute();
    return shown;
  };

  // Unset, it is the default folder; the box shows the folder without
  // opening it, and the button makes it and opens it.
  QCOMPARE(run({}, [](OptionsDialog&) {}), QDir::toNativeSeparators(byDefault));
  QVERIFY(opened.isEmpty());
  QVERIFY(!QFileInfo::exists(byDefault));
  const QString chosen = dir.filePath(QStringLiteral("Backups"));
  // The button creates the chosen folder, then opens it as a local-file URL, with no message when
  // both succeed.
  QCOMPARE(run(chosen, [](OptionsDialog& form) { QTest::mouseClick(Button(form, "btnOpenBackupFolder"), Qt::LeftButton); }),
           QDir::toNativeSeparators(chosen));
  QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(chosen)});
  QVERIFY(QFileInfo(chosen).isDir());
  QVERIFY(dialogs.Messages.isEmpty());

  // A folder that cannot be shown, or made, is named in an error.
  opens = false;
  // With the opener returning false, the folder exists but cannot be shown, which gives the first
  // error.
  run(chosen, [](OptionsDialog& form) { Button(form, "btnOpenBackupFolder")->click(); });
  // A plain file sits where a parent folder is needed, so creating Backups under it fails. The
  // opener is never called for it, which is why only two URLs are recorded in total.
  const QString blocked = dir.filePath(QStringLiteral("file"));
  WriteFile(blocked, "x");
  run(blocked + QStringLiteral("/Backups"), [](OptionsDialog& form) { Button(form, "btnOpenBackupFolder")->click(); });
  QCOMPARE(opened.size(), 2);
  QCOMPARE(dialogs.Errors(), QStringList({QStringLiteral("Cannot open the folder \"%1\".").arg(QDir::toNativeSeparators(chosen)),
                                          QStringLiteral("Cannot create the folder \"%1\".")
                                              .arg(QDir::toNativeSeparators(blocked + QStringLiteral("/Backups")))}));
}

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
