#include "editors/AttributeRow.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qvlgui {

namespace {

// The parts within the row: the name from the left margin up to the bar,
// which keeps its width and its distance to the right edge; the value sits
// on the right end of the name. Name and value are centred on the bar.
constexpr int LeftMargin = 3, TopMargin = 1, RightMargin = 14;
constexpr int LabelHeight = 16, ValueWidth = 22;
constexpr int BarWidth = 257, BarHeight = 27;
// The value of a row that holds a number outside its range: a warning
// orange, dark enough to read on the button face and the highlight.
const QColor OutsideRangeColour(200, 70, 0);

// The styled groove shows the filled range, but a style sheet also stops
// the style from drawing tick marks; they are drawn here, one every
// tickInterval() positions, under the groove.
class TickedSlider : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QSlider::paintEvent(event);
    const int interval = tickInterval();
    if (interval <= 0 || maximum() <= minimum()) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    const int first = groove.left() + handle.width() / 2;
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const int top = groove.center().y() + 7;
    for (int value = minimum(); value <= maximum(); value += interval) {
      const int x = first + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
      painter.drawLine(x, top, x, top + 3);
    }
  }
};

}  // namespace

AttributeRow::AttributeRow(QWidget* parent)
    : QFrame(parent),
      FAttribute(new QLabel(this)),
      FValue(new QLabel(this)),
      FTrackBar(new TickedSlider(Qt::Horizontal, this)) {
  resize(DesignWidth, DesignHeight);
  QFont rowFont = font();
  rowFont.setPixelSize(11);
  setFont(rowFont);
  // Tabbing into the row lands on the bar, where the keys act.
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(FTrackBar);

  FAttribute->setObjectName(QStringLiteral("FAttribute"));
  QFont nameFont = rowFont;
  nameFont.setPixelSize(12);
  FAttribute->setFont(nameFont);
  FAttribute->setAutoFillBackground(true);
  FAttribute->setBackgroundRole(QPalette::Button);
  FAttribute->setForegroundRole(QPalette::WindowText);

  FValue->setObjectName(QStringLiteral("FValue"));
  QFont valueFont = rowFont;
  valueFont.setPixelSize(12);
  valueFont.setBold(true);
  FValue->setFont(valueFont);
  FValue->setAttribute(Qt::WA_TranslucentBackground);

  FTrackBar->setObjectName(QStringLiteral("FTrackBar"));
  FTrackBar->setPageStep(5);
  FTrackBar->setSingleStep(1);
  FTrackBar->setTickInterval(5);
  FTrackBar->setTickPosition(QSlider::TicksBelow);
  FTrackBar->setFocusPolicy(Qt::StrongFocus);
  // The groove is filled from the start up to the value: the bar's
  // selection always runs from its start to the current position.
  FTrackBar->setStyleSheet(QStringLiteral(
      "QSlider::groove:horizontal { height: 6px; background: palette(mid); border-radius: 3px; }"
      "QSlider::sub-page:horizontal { background: palette(highlight); border-radius: 3px; }"
      "QSlider::handle:horizontal { width: 10px; margin: -6px 0; border-radius: 3px;"
      " background: palette(button); border: 1px solid palette(dark); }"));
  FTrackBar->installEventFilter(this);
  connect(FTrackBar, &QSlider::valueChanged, this, [this] { FTrackBarChange(); });

  BuildLayout();
  FTrackBarChange();
}

void AttributeRow::SetAttributeName(const QString& name) { FAttribute->setText(name); }
QString AttributeRow::AttributeName() const { return FAttribute->text(); }
// A new range may move the bar; that is no move of the user's, and a value
// the owner set stays the row's value.
void AttributeRow::SetMin(int min) {
  const QScopedValueRollback<bool> updating(FUpdating, true);
  FTrackBar->setMinimum(min);
  ShowValueSet();
}

void AttributeRow::SetMax(int max) {
  const QScopedValueRollback<bool> updating(FUpdating, true);
  FTrackBar->setMaximum(max);
  ShowValueSet();
}

int AttributeRow::Min() const { return FTrackBar->minimum(); }
int AttributeRow::Max() const { return FTrackBar->maximum(); }
int AttributeRow::Value() const { return FValueSet.value_or(FTrackBar->value()); }

bool AttributeRow::OutsideRange() const { return FValueSet && *FValueSet != FTrackBar->value(); }

void AttributeRow::SetValue(int value) {
  const QScopedValueRollback<bool> updating(FUpdating, true);
  FValueSet = value;
  ShowValueSet();
  FUserChanged = false;
}

void AttributeRow::ShowValueSet() {
  if (FValueSet) FTrackBar->setValue(*FValueSet);
  // The bar raises nothing when the position stays; the label must show
  // the value all the same.
  ShowValue();
}

void AttributeRow::ShowValue() {
  FValue->setText(QString::number(Value()));
  // A value outside the range is told by colour, by its tool tip and by
  // the bar's tool tip, where the user's pointer goes to change it.
  QString hint;
  if (OutsideRange())
    hint = QStringLiteral("%1 is %2 the range %3..%4; it stays stored until the bar is moved")
               .arg(*FValueSet)
               .arg(*FValueSet > Max() ? QStringLiteral("above") : QStringLiteral("below"))
               .arg(Min())
               .arg(Max());
  QPalette colours = palette();
  if (!hint.isEmpty()) colours.setColor(QPalette::WindowText, OutsideRangeColour);
  FValue->setPalette(colours);
  FValue->setToolTip(hint);
  FTrackBar->setToolTip(hint);
}

void AttributeRow::FTrackBarChange() {
  if (!FUpdating) FValueSet.reset();
  ShowValue();
  if (FUpdating) return;
  FUserChanged = true;
  if (OnChange) OnChange(this);
}

void AttributeRow::FrameEnter() {
  FAttribute->setBackgroundRole(QPalette::Highlight);
  FAttribute->setForegroundRole(QPalette::HighlightedText);
  if (!FTrackBar->hasFocus()) FTrackBar->setFocus(Qt::OtherFocusReason);
}

void AttributeRow::FrameExit() {
  FAttribute->setBackgroundRole(QPalette::Button);
  FAttribute->setForegroundRole(QPalette::WindowText);
}

void AttributeRow::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  FrameEnter();
}

bool AttributeRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FTrackBar) {
    if (event->type() == QEvent::FocusIn) FrameEnter();
    else if (event->type() == QEvent::FocusOut) FrameExit();
  }
  return QFrame::eventFilter(watched, event);
}

void AttributeRow::BuildLayout() {
  // A long name is cut off rather than pushing the bar out of the row.
  FAttribute->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  FAttribute->setFixedHeight(LabelHeight);
  FValue->setFixedSize(ValueWidth, LabelHeight);
  FTrackBar->setFixedSize(BarWidth, BarHeight);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(LeftMargin, TopMargin, RightMargin, 0);
  layout->setSpacing(0);
  layout->addWidget(FAttribute, 0, 0, Qt::AlignVCenter);
  layout->addWidget(FValue, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(FTrackBar, 0, 1, Qt::AlignVCenter);
  layout->setColumnStretch(0, 1);
  // The value sits above the name's right end; keep it readable.
  FValue->raise();
}

}  // namespace qvlgui
