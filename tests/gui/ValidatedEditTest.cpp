// The validated edit control, driven through its real inner box with key
// clicks and focus changes: key filtering, currency formatting on leaving,
// text completion and collecting, the multi-line box inside a dialog, live
// property changes and masked boxes left blank.
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "util/ValidatedEdit.h"

using util::EdType;
using util::ValidatedEdit;

// Registers EdType with the meta-type system so it can be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(util::EdType)

namespace {

// US formats with a decimal point and $. German uses a decimal comma, point grouping and a
// trailing euro sign. Swiss uses a point, an apostrophe-like grouping mark and CHF, as the
// currency rows below expect.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kSwiss(QLocale::German, QLocale::Switzerland);

// Caps Lock probes: init installs CapsOff so the machine's real Caps Lock state cannot change what
// completion writes, and the completion test switches to CapsOn for one row.
bool CapsOff() { return false; }
bool CapsOn() { return true; }

// A shown, active window with the control and a second box to move the
// focus to, so that leaving the control is a real focus change.
struct Form {
  // The window must be active for key clicks and focus changes to reach the control. Ready records
  // whether it became active within the wait, and each test checks it first. Enter at the end puts
  // the focus in the control so typing goes there.
  explicit Form(const QLocale& locale = kUS) {
    auto* layout = new QVBoxLayout(&Window);
    Edit = new ValidatedEdit(&Window);
    Edit->setLocale(locale);
    Other = new QLineEdit(&Window);
    layout->addWidget(Edit);
    layout->addWidget(Other);
    Window.show();
    Window.activateWindow();
    Ready = QTest::qWaitForWindowActive(&Window);
    Enter();
  }
  // processEvents lets the focus-in and focus-out handling run before the test reads the control's
  // text.
  void Enter() {
    Edit->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  void Leave() {
    Other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  // keyClicks knows ASCII only; a Latin-1 letter is its own key code.
  void Type(const QString& keys) {
    for (QChar ch : keys) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(Edit->Editor(), ch.toLatin1());
      } else {
        // For Latin-1 letters, Qt's key code equals the upper-case code point, so ä is sent as the
        // key for Ä carrying the text "ä".
        const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, Edit->Editor(), key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, Edit->Editor(), key, QString(ch), Qt::NoModifier);
      }
    }
  }

  // Window is the parent of Edit and Other and deletes them when the Form goes.
  QWidget Window;
  ValidatedEdit* Edit = nullptr;
  QLineEdit* Other = nullptr;
  bool Ready = false;
};

}  // namespace

class ValidatedEditTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void startsAsPlainSingleLineBox();
  void keysAreFilteredByKind_data();
  void keysAreFilteredByKind();
  void currencyIsFormattedOnLeaving_data();
  void currencyIsFormattedOnLeaving();
  void completionOffersTheFirstLongerEntry_data();
  void completionOffersTheFirstLongerEntry();
  void completionMarksTheBoxModified();
  void leavingCollectsEnteredTexts_data();
  void leavingCollectsEnteredTexts();
  void multiLineLeavesDialogKeysToTheDialog();
  void propertyChangesTakeEffectAtOnce();
  void maskedBoxLeftBlankReadsEmpty();
};

// Runs before every test function and data row, restoring the probe that the completion test may
// have switched.
void ValidatedEditTest::init() { ValidatedEdit::SetCapsLockProbe(&CapsOff); }

void ValidatedEditTest::startsAsPlainSingleLineBox() {
  ValidatedEdit edit;
  QCOMPARE(edit.EditType(), util::etStandard);
  QVERIFY(!edit.MultiLine());
  QCOMPARE(edit.ScrollBars(), util::ssNone);
  QVERIFY(!edit.TextCompletion());
  QVERIFY(edit.CompletionList() == nullptr);
  QVERIFY(edit.LineEditor() != nullptr);
  QVERIFY(edit.MemoEditor() == nullptr);
  // Also pins the numbers of two EdType members, so a reordering of the enumeration fails here.
  QCOMPARE(int(util::etInteger), 1);
  QCOMPARE(int(util::etSimpleRoundedCurrency), 5);
}

void ValidatedEditTest::keysAreFilteredByKind_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<EdType>("type");
  QTest::addColumn<bool>("multiLine");
  QTest::addColumn<QString>("keys");  // \b is Backspace
  QTest::addColumn<QString>("expected");

  // "1,2.3-a x4" mixes digits with a comma, a point, a minus, a letter and a blank, so each row
  // shows which of these its kind lets through. In the German rows both comma and point pass; in
  // the US float rows only the point does.
  const QString mixed = QStringLiteral("1,2.3-a x4");
  QTest::newRow("standard takes anything") << kUS << util::etStandard << false << mixed << mixed;
  QTest::newRow("integer: digits only") << kUS << util::etInteger << false << mixed << QStringLiteral("1234");
  QTest::newRow("integer multi-line: digits only") << kUS << util::etInteger << true << mixed << QStringLiteral("1234");
  QTest::newRow("float US: point, not comma") << kUS << util::etFloat << false << mixed << QStringLiteral("12.34");
  QTest::newRow("float German: comma and point") << kGerman << util::etFloat << false << mixed
                                                 << QStringLiteral("1,2.34");
  QTest::newRow("currency German") << kGerman << util::etCurrency << false << mixed << QStringLiteral("1,2.34");
  QTest::newRow("rounded currency US") << kUS << util::etRoundedCurrency << false << mixed << QStringLiteral("12.34");
  QTest::newRow("simple rounded multi-line German")
      << kGerman << util::etSimpleRoundedCurrency << true << mixed << QStringLiteral("1,2.34");
  // "12\b3": Backspace removes the 2, leaving "13".
  QTest::newRow("float: Backspace passes") << kUS << util::etFloat << false << QStringLiteral("12\b3")
                                           << QStringLiteral("13");
  // Blank, plus, the letter e and the symbols $ and % are all refused, and only 5 remains.
  QTest::newRow("float: blank, plus, letters, symbols refused")
      << kUS << util::etFloat << false << QStringLiteral(" +e$%5") << QStringLiteral("5");
}

void ValidatedEditTest::keysAreFilteredByKind() {
  QFETCH(QLocale, locale);
  QFETCH(EdType, type);
  QFETCH(bool, multiLine);
  QFETCH(QString, keys);
  QFETCH(QString, expected);
  Form form(locale);
  QVERIFY(form.Ready);
  form.Edit->SetEditType(type);
  // Multi-line is set after the kind, so the multi-line rows check that the filter still holds in
  // the other inner box.
  form.Edit->SetMultiLine(multiLine);
  form.Type(keys);
  QCOMPARE(form.Edit->Text(), expected);
}

void ValidatedEditTest::currencyIsFormattedOnLeaving_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<EdType>("type");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");

  const QString euro = QStringLiteral("\u00a0\u20ac");  // Qt's German format: amount, no-break space, €
  // A US amount is grouped and given two decimals; an already formatted amount formats to itself,
  // and a whole number gains ".00".
  QTest::newRow("US amount") << kUS << util::etCurrency << QStringLiteral("1234.5") << QStringLiteral("$1,234.50");
  QTest::newRow("US formatted again") << kUS << util::etCurrency << QStringLiteral("$1,234.50")
                                      << QStringLiteral("$1,234.50");
  QTest::newRow("US whole number") << kUS << util::etCurrency << QStringLiteral("7") << QStringLiteral("$7.00");
  // Half a cent rounds away from zero. Rounding 0.00495 straight to two decimals would give $0.00,
  // yet it gives $0.01, so the fifth decimal takes part in the rounding.
  QTest::newRow("US half cent away from zero") << kUS << util::etCurrency << QStringLiteral("0.005")
                                               << QStringLiteral("$0.01");
  QTest::newRow("US fifth decimal rounds") << kUS << util::etCurrency << QStringLiteral("0.00495")
                                           << QStringLiteral("$0.01");
  // The row named as the largest amount formats with grouping and rounds its four decimals to two;
  // an amount just past it is left exactly as entered.
  QTest::newRow("US largest amount, exact") << kUS << util::etCurrency << QStringLiteral("922337203685477.5807")
                                            << QStringLiteral("$922,337,203,685,477.58");
  QTest::newRow("US beyond the largest amount") << kUS << util::etCurrency << QStringLiteral("922337203685478")
                                                << QStringLiteral("922337203685478");
  // A negative amount is shown in parentheses.
  QTest::newRow("US negative pasted") << kUS << util::etCurrency << QStringLiteral("-5") << QStringLiteral("($5.00)");
  // Rounded currency rounds half to even: 2.5 gives 2 and 3.5 gives 4, while 2.51 goes up to 3.
  // Simple rounded currency takes 2.5 up to 3 and 2.49 down to 2, and turns -2.7 into ($2.00).
  QTest::newRow("rounded 2.5 to even") << kUS << util::etRoundedCurrency << QStringLiteral("2.5")
                                       << QStringLiteral("$2.00");
  QTest::newRow("rounded 3.5 to even") << kUS << util::etRoundedCurrency << QStringLiteral("3.5")
                                       << QStringLiteral("$4.00");
  QTest::newRow("rounded 2.51 up") << kUS << util::etRoundedCurrency << QStringLiteral("2.51")
                                   << QStringLiteral("$3.00");
  QTest::newRow("simple 2.5 up") << kUS << util::etSimpleRoundedCurrency << QStringLiteral("2.5")
                                 << QStringLiteral("$3.00");
  QTest::newRow("simple 2.49 down") << kUS << util::etSimpleRoundedCurrency << QStringLiteral("2.49")
                                    << QStringLiteral("$2.00");
  QTest::newRow("simple negative truncates toward zero")
      << kUS << util::etSimpleRoundedCurrency << QStringLiteral("-2.7") << QStringLiteral("($2.00)");
  // Text that does not convert, with letters or a second point, is left as typed. Empty text stays
  // empty, and the float kind is never reformatted.
  QTest::newRow("letters stay") << kUS << util::etCurrency << QStringLiteral("12abc") << QStringLiteral("12abc");
  QTest::newRow("two points stay") << kUS << util::etCurrency << QStringLiteral("1.2.3") << QStringLiteral("1.2.3");
  QTest::newRow("empty stays empty") << kUS << util::etCurrency << QString() << QString();
  QTest::newRow("float is not formatted") << kUS << util::etFloat << QStringLiteral("1234.5")
                                          << QStringLiteral("1234.5");
  QTest::newRow("German amount") << kGerman << util::etCurrency << QStringLiteral("1234,5")
                                 << QStringLiteral("1.234,50") + euro;
  QTest::newRow("German formatted again") << kGerman << util::etCurrency << QStringLiteral("1.234,50") + euro
                                          << QStringLiteral("1.234,50") + euro;
  // In a comma locale the point is the thousands separator: it is removed
  // before the conversion like any other separator.
  QTest::newRow("German point is a separator") << kGerman << util::etCurrency << QStringLiteral("2.5")
                                               << QStringLiteral("25,00") + euro;
  QTest::newRow("German rounded") << kGerman << util::etRoundedCurrency << QStringLiteral("2,5")
                                  << QStringLiteral("2,00") + euro;
  // Only "C" of "CHF" is removed, so the formatted amount does not convert.
  QTest::newRow("Swiss amount") << kSwiss << util::etCurrency << QStringLiteral("1234.5")
                                << QStringLiteral("1\u2019234.50\u00a0CHF");
  QTest::newRow("Swiss formatted stays") << kSwiss << util::etCurrency << QStringLiteral("1\u2019234.50\u00a0CHF")
                                         << QStringLiteral("1\u2019234.50\u00a0CHF");
  // The C locale has no currency symbol, so only the two decimals are added, without grouping.
  QTest::newRow("no currency symbol") << QLocale::c() << util::etCurrency << QStringLiteral("1234.5")
                                      << QStringLiteral("1234.50");
}

void ValidatedEditTest::currencyIsFormattedOnLeaving() {
  QFETCH(QLocale, locale);
  QFETCH(EdType, type);
  QFETCH(QString, text);
  QFETCH(QString, expected);
  Form form(locale);
  QVERIFY(form.Ready);
  form.Edit->SetEditType(type);
  form.Edit->SetText(text);
  // exited fires once on leaving, and the spy is attached before Leave so that one signal is
  // counted.
  QSignalSpy exited(form.Edit, &ValidatedEdit::exited);
  form.Leave();
  QCOMPARE(form.Edit->Text(), expected);
  QCOMPARE(exited.count(), 1);
  // Leaving again changes nothing more.
  form.Enter();
  form.Leave();
  QCOMPARE(form.Edit->Text(), expected);
}

void ValidatedEditTest::completionOffersTheFirstLongerEntry_data() {
  // A maxLength of 0 sets no limit, as the rows with 0 show by completing to the full entry.
  // selected is the suggested tail, which stays selected so the next key replaces it.
  QTest::addColumn<QStringList>("list");
  QTest::addColumn<QString>("keys");  // \b is Backspace
  QTest::addColumn<int>("maxLength");
  QTest::addColumn<bool>("caps");
  QTest::addColumn<bool>("multiLine");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QString>("selected");

  const QStringList alpha{QStringLiteral("Alpha"), QStringLiteral("Alphabet")};
  // "a" matches both entries and gets the first, Alpha. Once "alpha" is typed, Alpha is no longer
  // longer than the text, so Alphabet is offered.
  QTest::newRow("a gives Alpha") << alpha << QStringLiteral("a") << 0 << false << false << QStringLiteral("Alpha")
                                 << QStringLiteral("lpha");
  QTest::newRow("on to Alpha gives Alphabet") << alpha << QStringLiteral("alpha") << 0 << false << false
                                              << QStringLiteral("Alphabet") << QStringLiteral("bet");
  // The entry's case replaces the typed case, so "ALPHAB" becomes "Alphabet"; only with Caps Lock
  // on does the whole text come out in capitals.
  QTest::newRow("upper case typed") << alpha << QStringLiteral("ALPHAB") << 0 << false << false
                                    << QStringLiteral("Alphabet") << QStringLiteral("et");
  QTest::newRow("no entry") << alpha << QStringLiteral("b") << 0 << false << false << QStringLiteral("b") << QString();
  QTest::newRow("Backspace does not complete") << alpha << QStringLiteral("alph\b") << 0 << false << false
                                               << QStringLiteral("Alph") << QString();
  // A limit of 7 cuts "Alphabet" to "Alphabe", of which "be" is the suggested part.
  QTest::newRow("cut to the maximum length") << alpha << QStringLiteral("alpha") << 7 << false << false
                                             << QStringLiteral("Alphabe") << QStringLiteral("be");
  QTest::newRow("Caps Lock gives capitals") << alpha << QStringLiteral("a") << 0 << true << false
                                            << QStringLiteral("ALPHA") << QStringLiteral("LPHA");
  QTest::newRow("multi-line") << alpha << QStringLiteral("al") << 0 << false << true << QStringLiteral("Alpha")
                              << QStringLiteral("pha");
  // Only the letters a to z compare without regard to case: "ä" does not match "Äpfel" and
  // completes to "ärger". Likewise "1+" matches "1+23" and not "1-2".
  QTest::newRow("only a to z ignore case")
      << QStringList{QStringLiteral("\u00c4pfel"), QStringLiteral("\u00e4rger")} << QStringLiteral("\u00e4") << 0
      << false << false << QStringLiteral("\u00e4rger") << QStringLiteral("rger");
  QTest::newRow("digits and signs compare exactly")
      << QStringList{QStringLiteral("1-2"), QStringLiteral("1+23")} << QStringLiteral("1+") << 0 << false << false
      << QStringLiteral("1+23") << QStringLiteral("23");
}

void ValidatedEditTest::completionOffersTheFirstLongerEntry() {
  QFETCH(QStringList, list);
  QFETCH(QString, keys);
  QFETCH(int, maxLength);
  QFETCH(bool, caps);
  QFETCH(bool, multiLine);
  QFETCH(QString, expected);
  QFETCH(QString, selected);
  // The probe is set before the Form is built, so it is in place from the first key.
  ValidatedEdit::SetCapsLockProbe(caps ? &CapsOn : &CapsOff);
  Form form;
  QVERIFY(form.Ready);
  form.Edit->SetMultiLine(multiLine);
  form.Edit->SetTextCompletion(true);
  // list is fetched before form is built, so it outlives the control that is given its address.
  form.Edit->SetCompletionList(&list);
  form.Edit->SetMaxLength(maxLength);
  form.Type(keys);
  QCOMPARE(form.Edit->Text(), expected);
  QCOMPARE(form.Edit->SelText(), selected);
  // The caret stays where the typing left it, in front of the suggestion.
  QCOMPARE(form.Edit->SelStart(), expected.size() - selected.size());
  QCOMPARE(form.Edit->CursorPosition(), expected.size() - selected.size());
}

void ValidatedEditTest::completionMarksTheBoxModified() {
  QStringList list{QStringLiteral("Alpha")};
  Form form;
  QVERIFY(form.Ready);
  form.Edit->SetCompletionList(&list);
  // Without TextCompletion the list is not used.
  form.Type(QStringLiteral("a"));
  QCOMPARE(form.Edit->Text(), QStringLiteral("a"));
  // SetText clears the modified mark, as the check after it shows, so the mark seen after the next
  // key comes from completion.
  form.Edit->SetText(QString());
  QVERIFY(!form.Edit->Modified());
  form.Edit->SetTextCompletion(true);
  form.Type(QStringLiteral("a"));
  QCOMPARE(form.Edit->Text(), QStringLiteral("Alpha"));
  QVERIFY(form.Edit->Modified());
  // Typing over the suggestion replaces it; the entry's case stays.
  form.Type(QStringLiteral("x"));
  QCOMPARE(form.Edit->Text(), QStringLiteral("Ax"));
}

void ValidatedEditTest::leavingCollectsEnteredTexts_data() {
  QTest::addColumn<bool>("completion");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("expected");

  // Each row leaves the control twice, and a collected text is appended on each leaving, untrimmed
  // and even when already present, so " Beta " ends up in the list twice.
  const QStringList before{QStringLiteral("Alpha")};
  QTest::newRow("text appended untrimmed, twice")
      << true << QString() << QStringLiteral(" Beta ")
      << QStringList{QStringLiteral("Alpha"), QStringLiteral(" Beta "), QStringLiteral(" Beta ")};
  QTest::newRow("duplicates are appended") << true << QString() << QStringLiteral("Alpha")
                                           << QStringList{QStringLiteral("Alpha"), QStringLiteral("Alpha"),
                                                          QStringLiteral("Alpha")};
  // Nothing is collected for blank-only text, with completion off, or in a masked box.
  QTest::newRow("blanks only: nothing") << true << QString() << QStringLiteral("   ") << before;
  QTest::newRow("completion off: nothing") << false << QString() << QStringLiteral("Beta") << before;
  QTest::newRow("masked box: nothing") << true << QStringLiteral("AAAA") << QStringLiteral("Beta") << before;
}

void ValidatedEditTest::leavingCollectsEnteredTexts() {
  QFETCH(bool, completion);
  QFETCH(QString, mask);
  QFETCH(QString, text);
  QFETCH(QStringList, expected);
  // list is declared before form, so it stays alive while the control appends to it on leaving and
  // until the form is destroyed.
  QStringList list{QStringLiteral("Alpha")};
  Form form;
  QVERIFY(form.Ready);
  form.Edit->SetTextCompletion(completion);
  form.Edit->SetCompletionList(&list);
  form.Edit->SetEditMask(mask);
  form.Edit->SetText(text);
  form.Leave();
  form.Enter();
  form.Leave();
  QCOMPARE(list, expected);
}

// A multi-line box in a dialog leaves Return, keypad Enter, Tab and Escape to the dialog: the
// default button is clicked, focus moves on, and the dialog is rejected, while the text gains no
// new line.
void ValidatedEditTest::multiLineLeavesDialogKeysToTheDialog() {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new ValidatedEdit(&dialog);
  edit->SetMultiLine(true);
  auto* next = new QLineEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  layout->addWidget(edit);
  layout->addWidget(next);
  layout->addWidget(ok);
  int clicks = 0;
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { ++clicks; });
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  // Focus given to the control passes on to its inner multi-line box.
  edit->setFocus();
  QVERIFY(edit->MemoEditor()->hasFocus());

  QTest::keyClicks(edit->Editor(), QStringLiteral("ab"));
  QTest::keyClick(edit->Editor(), Qt::Key_Return);
  QCOMPARE(clicks, 1);
  QTest::keyClick(edit->Editor(), Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(clicks, 2);
  QCOMPARE(edit->Text(), QStringLiteral("ab"));
  // One block means neither Return nor Enter added a line.
  QCOMPARE(edit->MemoEditor()->document()->blockCount(), 1);

  QTest::keyClick(edit->Editor(), Qt::Key_Tab);
  QVERIFY(next->hasFocus());
  QCOMPARE(edit->Text(), QStringLiteral("ab"));

  edit->setFocus();
  QTest::keyClick(edit->Editor(), Qt::Key_Escape);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void ValidatedEditTest::propertyChangesTakeEffectAtOnce() {
  Form form;
  QVERIFY(form.Ready);
  ValidatedEdit* edit = form.Edit;
  // Typing marks the control modified, and the switch below must carry that mark over to the new
  // box.
  form.Type(QStringLiteral("word1 word2 word3 word4 word5 word6 word7 word8"));
  QVERIFY(edit->Modified());

  // To multi-line: a wrapping box with the text, the mark and the focus.
  QLineEdit* line = edit->LineEditor();
  edit->SetMultiLine(true);
  QVERIFY(edit->LineEditor() == nullptr);
  QPlainTextEdit* memo = edit->MemoEditor();
  QVERIFY(memo != nullptr);
  QCOMPARE(edit->Text(), QStringLiteral("word1 word2 word3 word4 word5 word6 word7 word8"));
  QVERIFY(edit->Modified());
  QVERIFY(memo->hasFocus());
  QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // The old line box is no longer the editor the control uses.
  QVERIFY(line != edit->Editor());

  // The same value again keeps the box, its caret and its selection.
  memo->selectAll();
  edit->SetMultiLine(true);
  edit->SetEditType(util::etStandard);
  edit->SetScrollBars(util::ssNone);
  QVERIFY(edit->MemoEditor() == memo);
  // The selection of the whole text survives, which shows the box was not rebuilt.
  QCOMPARE(edit->SelLength(), edit->Text().size());

  // ssVertical shows only the vertical bar; ssBoth adds the horizontal one and turns line wrapping
  // off.
  edit->SetScrollBars(util::ssVertical);
  QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  edit->SetScrollBars(util::ssBoth);
  QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);

  // A new kind filters the very next key.
  edit->SetText(QString());
  // After the switch to integer, the very next keys are filtered: "4x2" gives "42".
  edit->SetEditType(util::etInteger);
  form.Type(QStringLiteral("4x2"));
  QCOMPARE(edit->Text(), QStringLiteral("42"));

  // Back to single-line: the mask comes back, the kind stays.
  edit->SetMultiLine(false);
  // Back to single line, a new line box takes the text and the focus. end(false) moves its caret
  // to the end without selecting, so the next keys append.
  QVERIFY(edit->LineEditor() != nullptr);
  QCOMPARE(edit->Text(), QStringLiteral("42"));
  QVERIFY(edit->LineEditor()->hasFocus());
  edit->LineEditor()->end(false);
  // The integer kind still holds in the new box, so y is dropped.
  form.Type(QStringLiteral("y7"));
  QCOMPARE(edit->Text(), QStringLiteral("427"));
  // Switching back to standard lets the letter through at once.
  edit->SetEditType(util::etStandard);
  form.Type(QStringLiteral("z"));
  QCOMPARE(edit->Text(), QStringLiteral("427z"));
}

void ValidatedEditTest::maskedBoxLeftBlankReadsEmpty() {
  Form form;
  QVERIFY(form.Ready);
  ValidatedEdit* edit = form.Edit;
  // In Qt's mask syntax each 9 is a required digit, / is a literal and _ after the semicolon is
  // the blank character. Left untouched, the control reads as empty rather than as literals and
  // blanks.
  edit->SetEditMask(QStringLiteral("99/99/9999;_"));
  QCOMPARE(edit->Text(), QString());
  // Leaving a blank masked box clears the modified mark, even though it was set, and the empty
  // value passes validation.
  edit->SetModified(true);
  form.Leave();
  QCOMPARE(edit->Text(), QString());
  QVERIFY(!edit->Modified());
  QVERIFY(edit->ValidateEdit());

  // A half-filled box is the mask's to judge; it keeps what was typed.
  form.Enter();
  // home(false) puts the caret at the first digit place without selecting.
  edit->LineEditor()->home(false);
  form.Type(QStringLiteral("12"));
  form.Leave();
  // A half-filled box reads as the typed digits with the literals and no blanks. It stays modified
  // and fails validation because required places are still empty.
  QCOMPARE(edit->Text(), QStringLiteral("12//"));
  QVERIFY(edit->Modified());
  QVERIFY(!edit->ValidateEdit());
  form.Enter();
  edit->LineEditor()->home(false);
  // Typed from the start, eight digits fill every place, and the text reads back with its
  // separators.
  form.Type(QStringLiteral("12311999"));
  QVERIFY(edit->ValidateEdit());
  QCOMPARE(edit->Text(), QStringLiteral("12/31/1999"));
}

QTEST_MAIN(ValidatedEditTest)
#include "ValidatedEditTest.moc"
