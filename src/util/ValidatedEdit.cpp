#include "util/ValidatedEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "util/TextChars.h"

namespace util {

namespace {

// Declared here, defined at the end of the file: the platform headers it
// needs define macros (KeyPress among them) that would clash with the code
// above it.
bool PlatformCapsLockOn();

CapsLockReader CapsLockProbe = nullptr;

bool IsAsciiDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

QChar AsciiLower(QChar ch) {
  return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z') ? QChar(ch.unicode() + 32) : ch;
}

// Whether text begins with prefix, the letters a to z compared without
// regard to case and every other character exactly.
bool StartsWithIgnoringLetterCase(const QString& text, const QString& prefix) {
  if (text.size() < prefix.size()) return false;
  for (qsizetype i = 0; i < prefix.size(); ++i)
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  return true;
}

// text without every occurrence of the code points in chars. Letters a to z
// go either case. StripChars works on single bytes, so only the ASCII
// characters go through it (on UTF-8, where an ASCII byte is never part of
// a longer sequence); any other character is removed as a whole code point.
QString StripLocaleChars(const QString& text, const QList<char32_t>& chars) {
  std::string ascii;
  QList<char32_t> others;
  for (char32_t ch : chars) {
    if (ch < 0x80)
      ascii.push_back(static_cast<char>(ch));
    else
      others.append(ch);
  }
  QString rest;
  for (char32_t ch : text.toUcs4())
    if (!others.contains(ch)) rest.append(QString::fromUcs4(&ch, 1));
  return QString::fromStdString(StripChars(rest.toStdString(), ascii, false));
}

constexpr int64_t kCurrencyScale = 10000;  // four decimal places

// text as an amount in ten-thousandths: optional blanks, an optional sign
// (ASCII or the locale's), digits with at most one decimal separator of the
// locale, optional blanks; at least one digit. Digits beyond the fourth
// decimal round the amount, ties to even. Nothing else converts, and an
// amount beyond 64 bits does not either. Exact: no floating point, so every
// amount that is typed is the amount that is kept.
std::optional<int64_t> TextToCurrency(const QString& input, const QLocale& locale) {
  const QString text = input.trimmed();
  qsizetype i = 0;
  bool negative = false;
  const QString minus = locale.negativeSign();
  const QString plus = locale.positiveSign();
  if (text.startsWith(QLatin1Char('-')) || (!minus.isEmpty() && text.startsWith(minus))) {
    negative = true;
    i = text.startsWith(QLatin1Char('-')) ? 1 : minus.size();
  } else if (text.startsWith(QLatin1Char('+')) || (!plus.isEmpty() && text.startsWith(plus))) {
    i = text.startsWith(QLatin1Char('+')) ? 1 : plus.size();
  }
  const QString point = locale.decimalPoint();
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t units = 0;    // whole units
  uint64_t decimals = 0; // first four decimals
  int decimalCount = 0;
  int nextDigit = -1;    // the fifth decimal
  bool beyondNonZero = false;
  bool sawDigit = false;
  bool sawPoint = false;
  for (; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (IsAsciiDigit(ch)) {
      const int digit = ch.unicode() - '0';
      sawDigit = true;
      if (!sawPoint) {
        if (units > (kMax / kCurrencyScale - digit) / 10) return std::nullopt;
        units = units * 10 + digit;
      } else if (decimalCount < 4) {
        decimals = decimals * 10 + digit;
        ++decimalCount;
      } else if (nextDigit < 0) {
        nextDigit = digit;
      } else if (digit != 0) {
        beyondNonZero = true;
      }
    } else if (!sawPoint && !point.isEmpty() && QStringView(text).mid(i).startsWith(point)) {
      sawPoint = true;
      i += point.size() - 1;
    } else {
      return std::nullopt;
    }
  }
  if (!sawDigit) return std::nullopt;
  for (int d = decimalCount; d < 4; ++d) decimals *= 10;
  uint64_t amount = units * kCurrencyScale + decimals;
  if (nextDigit > 5 || (nextDigit == 5 && (beyondNonZero || (amount & 1)))) ++amount;
  if (amount > kMax) return std::nullopt;
  return negative ? -static_cast<int64_t>(amount) : static_cast<int64_t>(amount);
}

// amount rounded to whole units, ties to the even unit.
int64_t RoundHalfToEven(int64_t amount) {
  int64_t units = amount / kCurrencyScale;
  const int64_t rest = amount % kCurrencyScale;  // carries the sign of amount
  const int64_t half = kCurrencyScale / 2;
  const int64_t step = amount < 0 ? -1 : 1;
  if (rest * step > half || (rest * step == half && (units % 2 != 0))) units += step;
  return units * kCurrencyScale;
}

// amount plus one half unit, truncated toward zero (-2.5 gives -2).
std::optional<int64_t> RoundHalfUpTruncating(int64_t amount) {
  const int64_t half = kCurrencyScale / 2;
  if (amount > std::numeric_limits<int64_t>::max() - half) return std::nullopt;
  return (amount + half) / kCurrencyScale * kCurrencyScale;
}

// amount in the locale's currency format with two decimals. The amount is
// cut to cents in integer arithmetic (a half cent away from zero) and put in
// the place where the locale's own format puts a number, so no digit is lost
// to floating point however large the amount.
QString CurrencyText(int64_t amount, const QLocale& locale) {
  const bool negative = amount < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  uint64_t cents = magnitude / 100;
  if (magnitude % 100 >= 50) ++cents;
  const QString number = locale.toString(static_cast<qulonglong>(cents / 100)) + locale.decimalPoint() +
                         locale.toString(static_cast<int>(cents % 100 / 10)) +
                         locale.toString(static_cast<int>(cents % 10));
  const QString sample = locale.toCurrencyString(static_cast<qlonglong>(negative ? -7 : 7));
  const QString seven = locale.toString(7);
  const qsizetype at = sample.indexOf(seven);
  if (at < 0) {
    const double value = static_cast<double>(cents) / 100.0;
    return locale.toCurrencyString(negative ? -value : value, locale.currencySymbol(), 2);
  }
  return sample.left(at) + number + sample.mid(at + seven.size());
}

// The characters removed before a currency text is converted again: the
// first character of the currency symbol and the thousands separator. A
// locale without a currency symbol contributes no symbol character: there
// is nothing the formatting could have put in, and removing some other
// character would turn texts into amounts that the user never typed.
QList<char32_t> CurrencyStripChars(const QLocale& locale) {
  QList<char32_t> chars;
  const QList<uint> symbol = locale.currencySymbol(QLocale::CurrencySymbol).toUcs4();
  if (!symbol.isEmpty()) chars.append(symbol.first());
  for (uint ch : locale.groupSeparator().toUcs4()) chars.append(ch);
  return chars;
}

}  // namespace

// The single-line box: hands its keys and its leaving to the control.
class ValidatedEdit::LineBox : public QLineEdit {
 public:
  explicit LineBox(ValidatedEdit* owner) : QLineEdit(owner), FOwner(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!FOwner->KeyPress(event)) {
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    FOwner->KeyUp(event);
    QLineEdit::keyReleaseEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    FOwner->EditorFocusOut(event->reason());
  }

 private:
  ValidatedEdit* FOwner;
};

// The multi-line box: Enter and Esc go on to the dialog (default and
// cancel button) instead of editing, so a line break cannot be typed.
class ValidatedEdit::MemoBox : public QPlainTextEdit {
 public:
  explicit MemoBox(ValidatedEdit* owner) : QPlainTextEdit(owner), FOwner(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!FOwner->KeyPress(event)) {
      event->accept();
      return;
    }
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        event->ignore();
        return;
      default:
        QPlainTextEdit::keyPressEvent(event);
    }
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    FOwner->KeyUp(event);
    QPlainTextEdit::keyReleaseEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusOutEvent(event);
    FOwner->EditorFocusOut(event->reason());
  }
  // A paste obeys what typing obeys: digits only for etInteger and no more
  // characters than MaxLength allows (the single-line box does both itself).
  void insertFromMimeData(const QMimeData* source) override {
    if (!source->hasText()) return;
    QString text = source->text();
    if (!FOwner->AcceptsPaste(text)) return;
    if (FOwner->FMaxLength > 0) {
      const QTextCursor cursor = textCursor();
      const int kept = static_cast<int>(toPlainText().size()) - (cursor.selectionEnd() - cursor.selectionStart());
      text.truncate(std::max(0, FOwner->FMaxLength - kept));
    }
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
  }

 private:
  ValidatedEdit* FOwner;
};

ValidatedEdit::ValidatedEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FDigitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  CreateEditor();
}

ValidatedEdit::~ValidatedEdit() = default;

void ValidatedEdit::SetEditType(EdType value) {
  if (value == FEditType) return;
  FEditType = value;
  ApplyStyle();
}

void ValidatedEdit::SetMultiLine(bool value) {
  if (value == FMultiLine) return;
  FMultiLine = value;
  CreateEditor();
}

void ValidatedEdit::SetScrollBars(ScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  ApplyStyle();
}

// Builds the inner box for the current MultiLine, carrying over the text,
// the modified mark and the focus of the box it replaces. Handing the focus
// over is no leaving of the control.
void ValidatedEdit::CreateEditor() {
  QWidget* old = Editor();
  const QString text = old ? Text() : QString();
  const bool modified = old && Modified();
  const bool focused = old && old->hasFocus();
  FLine = nullptr;
  FMemo = nullptr;
  QWidget* box = nullptr;
  if (FMultiLine) {
    FMemo = new MemoBox(this);
    FMemo->setTabChangesFocus(true);
    FMemo->setPlainText(text);
    FMemo->document()->setModified(modified);
    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { emit textChanged(FMemo->toPlainText()); });
    box = FMemo;
  } else {
    FLine = new LineBox(this);
    FLine->setInputMask(FEditMask);
    FLine->setText(text);
    FLine->setModified(modified);
    connect(FLine, &QLineEdit::textChanged, this, [this] { emit textChanged(Text()); });
    box = FLine;
  }
  layout()->addWidget(box);
  setSizePolicy(box->sizePolicy());
  setFocusPolicy(box->focusPolicy());
  // The box takes the control's place in the window's tab order. Qt orders
  // a widget's focus proxy instead of the widget, so the order is set while
  // the control has none.
  setFocusProxy(nullptr);
  QWidget::setTabOrder(this, box);
  setFocusProxy(box);
  ApplyStyle();
  box->show();
  if (old) {
    FRecreating = true;
    if (focused) box->setFocus(Qt::OtherFocusReason);
    layout()->removeWidget(old);
    old->hide();
    FRecreating = false;
    // The old box may be in the middle of its own event handler (a
    // property changed from a key or exit handler); it goes once that ends.
    old->deleteLater();
  }
  updateGeometry();
}

void ValidatedEdit::ApplyStyle() {
  QWidget* box = Editor();
  const bool numeric = IsNumericKind() || FEditType == etInteger;
  // Numbers are typed key by key; an input method would bypass the filter.
  box->setAttribute(Qt::WA_InputMethodEnabled, !numeric);
  box->setInputMethodHints(FEditType == etInteger ? Qt::ImhDigitsOnly
                           : numeric              ? Qt::ImhFormattedNumbersOnly
                                                  : Qt::ImhNone);
  if (FLine) {
    FLine->setValidator(FEditType == etInteger ? FDigitsOnly : nullptr);
    FLine->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  } else {
    const bool horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    FMemo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FMemo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FMemo->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    FMemo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
}

QWidget* ValidatedEdit::Editor() const {
  if (FLine) return FLine;
  return FMemo;
}

QString ValidatedEdit::Text() const {
  if (FMemo) return FMemo->toPlainText();
  if (!FEditMask.isEmpty() && FLine->text() == BlankTemplate()) return QString();
  return FLine->text();
}

void ValidatedEdit::SetText(const QString& text) {
  if (FMemo) {
    FMemo->setPlainText(text);
    FMemo->document()->setModified(false);
  } else {
    FLine->setText(text);
    FLine->setModified(false);
  }
}

void ValidatedEdit::SetEditMask(const QString& mask) {
  FEditMask = mask;
  if (FLine) FLine->setInputMask(mask);
}

void ValidatedEdit::SetMaxLength(int value) {
  FMaxLength = std::max(0, value);
  ApplyStyle();
}

bool ValidatedEdit::Modified() const { return FMemo ? FMemo->document()->isModified() : FLine->isModified(); }

void ValidatedEdit::SetModified(bool value) {
  if (FMemo)
    FMemo->document()->setModified(value);
  else
    FLine->setModified(value);
}

int ValidatedEdit::CursorPosition() const { return FMemo ? FMemo->textCursor().position() : FLine->cursorPosition(); }

int ValidatedEdit::SelStart() const {
  if (FMemo) return FMemo->textCursor().selectionStart();
  return FLine->hasSelectedText() ? FLine->selectionStart() : FLine->cursorPosition();
}

int ValidatedEdit::SelLength() const {
  if (FMemo) {
    const QTextCursor cursor = FMemo->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
  }
  return FLine->selectionLength();
}

QString ValidatedEdit::SelText() const {
  return FMemo ? FMemo->textCursor().selectedText() : FLine->selectedText();
}

void ValidatedEdit::SelectAll() {
  if (FMemo)
    FMemo->selectAll();
  else
    FLine->selectAll();
}

// What the mask shows with nothing typed: the mask's literal characters,
// which is what Qt's text() holds for an untouched masked box.
QString ValidatedEdit::BlankTemplate() const {
  QLineEdit scratch;
  scratch.setInputMask(FEditMask);
  return scratch.text();
}

bool ValidatedEdit::ValidateEdit() {
  if (!FLine || FEditMask.isEmpty()) return true;
  if (FLine->text() == BlankTemplate()) {
    FLine->clear();
    FLine->setModified(false);
    return true;
  }
  return FLine->hasAcceptableInput();
}

bool ValidatedEdit::IsNumericKind() const {
  return FEditType == etFloat || FEditType == etCurrency || FEditType == etRoundedCurrency ||
         FEditType == etSimpleRoundedCurrency;
}

bool ValidatedEdit::AcceptsPaste(const QString& text) const {
  if (FEditType != etInteger) return true;
  for (QChar ch : text)
    if (!IsAsciiDigit(ch)) return false;
  return true;
}

bool ValidatedEdit::KeyPress(QKeyEvent* event) {
  const int key = event->key();
  // Keys that act rather than type: the dialog's keys (taken by the dialog
  // before a box would see a character) and Delete, which edits without
  // typing a character. Everything else with a text is a typed character.
  const bool actingKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                         key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete;
  const QString text = event->text();
  if (actingKey || text.isEmpty()) return true;
  if (IsNumericKind()) {
    if (key == Qt::Key_Backspace) return true;
    const bool digit = text.size() == 1 && IsAsciiDigit(text[0]);
    if (!(digit || text == QLatin1String(".") || text == locale().decimalPoint())) return false;
  }
  if (FMemo && text[0] >= QLatin1Char(' ') && key != Qt::Key_Backspace) {
    // The native multi-line box's own limits: digits only, and MaxLength.
    if (FEditType == etInteger && !AcceptsPaste(text)) return false;
    if (FMaxLength > 0) {
      const int selected = SelLength();
      if (FMemo->toPlainText().size() - selected + text.size() > FMaxLength) return false;
    }
  }
  return true;
}

void ValidatedEdit::KeyUp(QKeyEvent* event) {
  if (!FTextCompletion || !FCompletionList) return;
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return;
    default:
      Complete();
  }
}

// Offers the first list entry that continues the text in front of the
// caret, with the suggested tail selected so that typing on replaces it.
void ValidatedEdit::Complete() {
  const QString text = FMemo ? FMemo->toPlainText() : FLine->text();
  const int caret = CursorPosition();
  const QString prefix = text.left(caret);
  if (prefix.isEmpty()) return;
  const QString* found = nullptr;
  for (const QString& entry : *FCompletionList) {
    if (entry.size() > prefix.size() && StartsWithIgnoringLetterCase(entry, prefix)) {
      found = &entry;
      break;
    }
  }
  if (!found) return;
  QString completed = *found;
  if (FMaxLength > 0) completed.truncate(FMaxLength);
  if (CapsLockOn()) completed = completed.toUpper();
  const int end = static_cast<int>(completed.size());
  const int start = std::min(caret, end);
  if (FMemo) {
    FMemo->setPlainText(completed);
    QTextCursor cursor = FMemo->textCursor();
    cursor.setPosition(end);
    cursor.setPosition(start, QTextCursor::KeepAnchor);
    FMemo->setTextCursor(cursor);
    FMemo->document()->setModified(true);
  } else {
    FLine->setText(completed);
    FLine->setCursorPosition(end);
    FLine->cursorBackward(true, end - start);
    FLine->setModified(true);
  }
}

void ValidatedEdit::EditorFocusOut(Qt::FocusReason reason) {
  // Another window or a pop-up menu taking the focus is not leaving the
  // control: the focus comes back to it.
  if (FRecreating || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  ValidateEdit();
  DoExit();
}

void ValidatedEdit::DoExit() {
  if (FTextCompletion && FCompletionList && (FMemo || FEditMask.isEmpty())) {
    const QString text = Text();
    if (!text.trimmed().isEmpty()) FCompletionList->append(text);
  }
  if (FEditType == etCurrency || FEditType == etRoundedCurrency || FEditType == etSimpleRoundedCurrency)
    FormatCurrency();
  emit exited();
}

// Shows the text as a currency amount of the locale. The symbol's first
// character and the thousands separators go first, so a formatted amount
// converts again and leaving twice changes nothing; a text that still does
// not convert stays as typed.
void ValidatedEdit::FormatCurrency() {
  const QString text = Text();
  if (text.isEmpty()) return;
  const QLocale loc = locale();
  std::optional<int64_t> amount = TextToCurrency(StripLocaleChars(text, CurrencyStripChars(loc)), loc);
  if (!amount) return;
  if (FEditType == etRoundedCurrency)
    amount = RoundHalfToEven(*amount);
  else if (FEditType == etSimpleRoundedCurrency)
    amount = RoundHalfUpTruncating(*amount);
  if (!amount) return;
  SetText(CurrencyText(*amount, loc));
}

bool ValidatedEdit::CapsLockOn() { return CapsLockProbe ? CapsLockProbe() : PlatformCapsLockOn(); }

void ValidatedEdit::SetCapsLockProbe(CapsLockReader probe) { CapsLockProbe = probe; }

}  // namespace util

// The platform's Caps Lock state. Last in the file: windows.h and the X11
// headers define macros (KeyPress, None, Bool) that would clash with names
// used above.
#if defined(Q_OS_WIN)
#include <windows.h>

namespace util {
namespace {
bool PlatformCapsLockOn() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }
}  // namespace
}  // namespace util

#elif defined(QVL_HAVE_XKB) && defined(QT_FEATURE_xcb) && QT_FEATURE_xcb == 1
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>

namespace util {
namespace {
bool PlatformCapsLockOn() {
  // The display exists only while Qt runs on X11; elsewhere (Wayland,
  // offscreen) the state cannot be read and counts as off.
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  unsigned int state = 0;
  if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return false;
  return (state & 1u) != 0;  // the first indicator is Caps Lock
}
}  // namespace
}  // namespace util

#else

namespace util {
namespace {
bool PlatformCapsLockOn() { return false; }
}  // namespace
}  // namespace util

#endif
