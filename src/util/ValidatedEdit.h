// ValidatedEdit: a text box with an optional input mask that its owner extends
// by properties: whole-number, decimal or currency input (keys filtered while
// typing, currency formatted in the locale's way on leaving), word-wrapping
// multi-line text that leaves Enter, Esc and Tab to the dialog, scroll bars,
// and text completion from an outside list of earlier entries.
//
// The box itself is a QLineEdit (single-line, with Qt's input masks) or a
// QPlainTextEdit (MultiLine) hosted by the control; switching MultiLine
// replaces the one by the other and carries the text over. Everything the
// owner needs is reached through the control; Editor() exposes the inner box
// for focus handling and key input.
//
// Locale figures (decimal and thousands separators, currency symbol and
// format) come from the control's locale(), which follows
// QLocale::setDefault unless a locale is set on the control or its parents,
// and are read at the moment they are used.
#pragma once

#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QValidator;

namespace util {

// The kinds of input, in this order (the ordinals are stored with forms).
enum EdType {
  etStandard = 0,               // any text
  etInteger = 1,                // digits only
  etFloat = 2,                  // digits and decimal separators
  etCurrency = 3,               // as etFloat; shown as a currency amount on leaving
  etRoundedCurrency = 4,        // as etCurrency, rounded to whole units, ties to even
  etSimpleRoundedCurrency = 5,  // as etCurrency, plus one half unit, truncated
};

// The scroll bars of a multi-line box.
enum ScrollStyle { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

// Tells whether Caps Lock is on.
using CapsLockReader = bool (*)();

class ValidatedEdit : public QWidget {
  Q_OBJECT

 public:
  // etStandard, single-line, no scroll bars, no completion.
  explicit ValidatedEdit(QWidget* parent = nullptr);
  ~ValidatedEdit() override;

  // Setting EditType, MultiLine or ScrollBars to a new value takes effect at
  // once on a shown control; the same value again changes nothing (the
  // caret, the selection and the inner box stay as they are).
  EdType EditType() const { return FEditType; }
  void SetEditType(EdType value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  // Applies to the multi-line box only; a horizontal scroll bar turns word
  // wrapping off, since a wrapped text has nothing to scroll sideways.
  ScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(ScrollStyle value);

  // Completion while typing and collecting of entered texts on leaving;
  // both need CompletionList as well.
  bool TextCompletion() const { return FTextCompletion; }
  void SetTextCompletion(bool value) { FTextCompletion = value; }
  // The entries offered by completion; texts entered are appended to it.
  // Not owned; the owner keeps it alive while it is set. May be null.
  QStringList* CompletionList() const { return FCompletionList; }
  void SetCompletionList(QStringList* list) { FCompletionList = list; }

  // The text. A masked box showing nothing but its blank template reads as
  // empty (Qt keeps the template's literal characters in the text).
  QString Text() const;
  void SetText(const QString& text);
  // Qt input-mask syntax; empty for none. Single-line only: the multi-line
  // box keeps the mask and applies it again when it becomes single-line.
  QString EditMask() const { return FEditMask; }
  void SetEditMask(const QString& mask);
  // The most characters the text may hold; 0 for no limit.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  // Set by typing and by completion, cleared by SetText.
  bool Modified() const;
  void SetModified(bool value);

  // The caret and the selection, in characters of the text.
  int CursorPosition() const;
  int SelStart() const;
  int SelLength() const;
  QString SelText() const;
  void SelectAll();

  // The inner box: a QLineEdit, or a QPlainTextEdit with MultiLine. It
  // changes when MultiLine does.
  QWidget* Editor() const;
  QLineEdit* LineEditor() const { return FLine; }
  QPlainTextEdit* MemoEditor() const { return FMemo; }

  // Validation of a masked box, run when the box is left: a box showing only
  // its blank template is cleared and its modified mark removed, so a field
  // left blank is accepted as empty. Returns whether the text then satisfies
  // the mask (always true without one).
  virtual bool ValidateEdit();

  // Whether Caps Lock is on, as the probe in use tells. The platform's probe
  // reads the keyboard's state (Windows; X11 when built with Xlib) and says
  // "off" where the state cannot be read (Wayland, offscreen, others).
  static bool CapsLockOn();
  // Replaces the probe, for tests; nullptr brings back the platform's.
  static void SetCapsLockProbe(CapsLockReader probe);

 signals:
  // The text changed, by typing, completion, formatting or SetText.
  void textChanged(const QString& text);
  // The box was left (after collecting and currency formatting): the
  // owner's exit event.
  void exited();

 protected:
  // A typed key, before the box handles it. Returns false to discard it.
  virtual bool KeyPress(QKeyEvent* event);
  // A released key, before the box handles it: text completion.
  virtual void KeyUp(QKeyEvent* event);
  // Focus moved to another control of the window: collecting and currency
  // formatting, then exited().
  virtual void DoExit();

 private:
  class LineBox;
  class MemoBox;
  friend class LineBox;
  friend class MemoBox;

  void CreateEditor();
  void ApplyStyle();
  void EditorFocusOut(Qt::FocusReason reason);
  bool IsNumericKind() const;
  bool AcceptsPaste(const QString& text) const;
  QString BlankTemplate() const;
  void Complete();
  void FormatCurrency();

  EdType FEditType = etStandard;
  bool FMultiLine = false;
  ScrollStyle FScrollBars = ssNone;
  bool FTextCompletion = false;
  QStringList* FCompletionList = nullptr;
  QString FEditMask;
  int FMaxLength = 0;

  QLineEdit* FLine = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  QValidator* FDigitsOnly = nullptr;
  bool FRecreating = false;
};

}  // namespace util
