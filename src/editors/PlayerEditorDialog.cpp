#include "editors/PlayerEditorDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "data/Vocabularies.h"
#include "data/Errors.h"
#include "editors/AttributeRow.h"
#include "util/ScreenFit.h"
#include "util/UserDialogs.h"

namespace qvlgui {

namespace {

using qvl::DisplayRule;
using qvl::Player;
using enum EditorControl;
using enum EditorGroup;

// Client size of the dialog and the heights of its three areas.
constexpr int ClientWidth = 624, ClientHeight = 564;
constexpr int HeaderHeight = 93, ButtonPanelHeight = 41;
// Header bands from top to bottom: black, white, black.
constexpr int TopBandHeight = 30, MiddleBandHeight = 30;
constexpr int PortraitWidth = 67, BarWidth = 4;
constexpr int EmblemWidth = 28, EmblemHeight = 29;

// Attribute rows on the Attributes tab.
constexpr int RowLeft = 75, RowTop = 16, RowStep = 29, RowWidth = AttributeRow::DesignWidth + 20;
// Ability boxes on the Abilities tab: a box needs 121 pixels of the line,
// is 137 wide and the next one starts 140 further right; a line is 20 high.
constexpr int AbilityMargin = 8, AbilityNeeds = 121, AbilityWidth = 137, AbilityStep = 140, AbilityLine = 20;

// The most characters a closed list box makes room for.
constexpr qsizetype LongestClosedItem = 10;

// The range of the date box; a player without a (valid) birth date shows
// the day before it, which the box writes as nothing.
const QDate FirstBirthDate(qvl::kFirstBirthYear, 1, 1);
const QDate LastBirthDate(qvl::kLastBirthYear, 12, 31);
const QDate NoBirthDate = FirstBirthDate.addDays(-1);
// What the date box shows when several players are edited at once.
const QDate MultiPlayerBirthDate(1984, 12, 31);

// A spin box that can show a stored value outside its range without taking
// it: the value gets a place of its own just past the range's end, written
// as the value marked "(out of range)". The first step of the user leaves
// that place for the range; stepping back returns to it.
class EditorSpinBox : public QSpinBox {
 public:
  EditorSpinBox(int first, int last, QWidget* parent) : QSpinBox(parent), FFirst(first), FLast(last) {
    setRange(first, last);
  }

  void ShowValue(int value) {
    FOutside.reset();
    int lowest = FFirst, highest = FLast, shown = value;
    if (value < FFirst) {
      lowest = FFirst - 1;
      shown = lowest;
    } else if (value > FLast) {
      highest = FLast + 1;
      shown = highest;
    }
    if (shown != value) FOutside = Outside{shown, value};
    setRange(lowest, highest);
    setValue(shown);
  }

  // Whether the box stands on the stored value outside its range.
  bool ShowsOutsideValue() const { return FOutside && value() == FOutside->Place; }

 protected:
  QString textFromValue(int value) const override {
    if (FOutside && value == FOutside->Place) return OutsideText();
    return QSpinBox::textFromValue(value);
  }
  int valueFromText(const QString& text) const override {
    if (FOutside && text == OutsideText()) return FOutside->Place;
    return QSpinBox::valueFromText(text);
  }
  QValidator::State validate(QString& text, int& pos) const override {
    if (FOutside && text == OutsideText()) return QValidator::Acceptable;
    return QSpinBox::validate(text, pos);
  }

 private:
  struct Outside {
    int Place;
    int Stored;
  };
  QString OutsideText() const { return QStringLiteral("%1 (out of range)").arg(FOutside->Stored); }

  int FFirst, FLast;
  std::optional<Outside> FOutside;
};

// A pick-only list whose closed box shortens a text too long for it with
// an ellipsis instead of cutting it off; the drop-down list shows it whole.
class EditorComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};

// The age in whole years from the start of the birth day to now: the
// elapsed days with their fraction, divided by 365.25 and truncated. Counted
// in milliseconds so that a birthday at exactly noon is not lost to
// rounding (9496.5 days are exactly 26 years).

int AgeInYears(const QDate& birth, const QDateTime& now) {
  constexpr qint64 MsPerDay = 86400000;
  const qint64 elapsed = birth.daysTo(now.date()) * MsPerDay + now.time().msecsSinceStartOfDay();
  return static_cast<int>(elapsed * 4 / (1461 * MsPerDay));
}

// The birth date of player, or none when it has none or a stored date that
// is no calendar date.
std::optional<QDate> BirthDate(const Player& player) {
  qvl::BirthDate date;
  try {
    date = player.GetBirthDate();
  } catch (const qvl::ConvertError&) {
    return std::nullopt;
  }
  if (!date) return std::nullopt;
  return QDate(static_cast<int>(date->year()), static_cast<int>(static_cast<unsigned>(date->month())),
               static_cast<int>(static_cast<unsigned>(date->day())));
}

QString FromView(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QFont PixelFont(const QFont& base, int pixels, bool bold) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The black card at the top: three bands, a portrait, an accent bar and an
// emblem at the left; the labels are children placed on the bands.
class HeaderCard : public QWidget {
 public:
  explicit HeaderCard(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(0, 0, width(), TopBandHeight, Qt::black);
    p.fillRect(0, TopBandHeight, width(), MiddleBandHeight, Qt::white);
    p.fillRect(0, TopBandHeight + MiddleBandHeight, width(), height() - TopBandHeight - MiddleBandHeight,
               Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPortrait(p, QRectF(0, 0, PortraitWidth, HeaderHeight));
    p.fillRect(QRectF(PortraitWidth, 0, BarWidth, HeaderHeight), Accent);
    DrawEmblem(p, QRectF(PortraitWidth + BarWidth + 5, 0, EmblemWidth, EmblemHeight));
  }

 private:
  static inline const QColor Accent{212, 160, 23};

  // A head-and-shoulders silhouette on a dark steel background.
  static void DrawPortrait(QPainter& p, const QRectF& r) {
    QLinearGradient background(r.topLeft(), r.bottomLeft());
    background.setColorAt(0, QColor(72, 88, 108));
    background.setColorAt(1, QColor(24, 30, 40));
    p.fillRect(r, background);
    QLinearGradient figure(r.topLeft(), r.bottomLeft());
    figure.setColorAt(0, QColor(214, 220, 228));
    figure.setColorAt(1, QColor(150, 160, 172));
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    const qreal cx = r.center().x();
    QPainterPath shoulders;
    shoulders.moveTo(r.left() + 4, r.bottom());
    shoulders.cubicTo(r.left() + 6, r.top() + 62, cx - 14, r.top() + 58, cx, r.top() + 58);
    shoulders.cubicTo(cx + 14, r.top() + 58, r.right() - 6, r.top() + 62, r.right() - 4, r.bottom());
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.drawRect(QRectF(cx - 5, r.top() + 44, 10, 16));  // neck
    p.drawEllipse(QPointF(cx, r.top() + 34), 13, 16);   // head
  }

  // A small gold shield carrying a football.
  static void DrawEmblem(QPainter& p, const QRectF& r) {
    QPainterPath shield;
    shield.moveTo(r.left() + 1, r.top() + 2);
    shield.lineTo(r.right() - 1, r.top() + 2);
    shield.lineTo(r.right() - 1, r.top() + 15);
    shield.quadTo(r.right() - 2, r.bottom() - 4, r.center().x(), r.bottom() - 0.5);
    shield.quadTo(r.left() + 2, r.bottom() - 4, r.left() + 1, r.top() + 15);
    shield.closeSubpath();
    p.setPen(QPen(QColor(120, 84, 8), 1));
    p.setBrush(Accent);
    p.drawPath(shield);
    p.save();
    p.translate(r.center().x(), r.top() + 13);
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 52, 20));
    p.drawEllipse(QPointF(0, 0), 9, 5);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(-4, 0), QPointF(4, 0));
    for (int x = -2; x <= 2; x += 2) p.drawLine(QPointF(x, -1.5), QPointF(x, 1.5));
    p.restore();
  }
};

// Fills page with a borderless scroll area and returns the widget inside
// it, which the page's controls go on: at the design size it shows whole,
// on a screen too small for the dialog it scrolls.
QWidget* ScrolledPage(QWidget* page, const char* name) {
  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(QString::fromLatin1(name) + QStringLiteral("Scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* contents = new QWidget;
  contents->setObjectName(QString::fromLatin1(name) + QStringLiteral("Contents"));
  scroll->setWidget(contents);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  return contents;
}

QLabel* HeaderLabel(QWidget* parent, const char* name, const QSize& size, bool onWhite, int pixels,
                    Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFixedHeight(size.height());
  if (size.width() > 0) label->setFixedWidth(size.width());
  label->setFont(PixelFont(label->font(), pixels, true));
  label->setAlignment(alignment | Qt::AlignVCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, onWhite ? Qt::black : Qt::white);
  label->setPalette(palette);
  return label;
}

}  // namespace

PlayerEditorDialog::PlayerEditorDialog(QWidget* parent, qvl::AttributeRange range, const std::string& attributeNameFile)
    : QDialog(parent) {
  FormCreate(range, attributeNameFile);
}

PlayerEditorDialog::~PlayerEditorDialog() = default;

void PlayerEditorDialog::FormCreate(qvl::AttributeRange range, const std::string& attributeNameFile) {
  setObjectName(QStringLiteral("EditPlayerMain"));
  setWindowTitle(QStringLiteral("Quorvale Player Editor"));
  // A fixed dialog with only a close box, which counts as Cancel.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The layout is measured in pixels for a small dialog font; the
  // narrow faces keep the longest captions inside their places.
  QFont dialogFont = PixelFont(font(), 11, false);
  dialogFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  setFont(dialogFont);
  setFixedSize(ClientWidth, ClientHeight);

  BuildHeader();
  BuildPages();
  BuildButtons();
  // The abilities flow over the width the page control gets.
  BuildLayout();

  BuildGeneralTab();
  BuildAttributeRows(range, attributeNameFile);
  BuildAbilityBoxes();
}

// Centred on the screen it opens on, and no larger than that screen: on a
// small screen or at a large scale the pages scroll and the buttons stay.
void PlayerEditorDialog::showEvent(QShowEvent* event) {
  util::FitToScreen(this);
  QDialog::showEvent(event);
}

// The header card above the pages, the button panel below them.
void PlayerEditorDialog::BuildLayout() {
  FHeaderCard->setFixedHeight(HeaderHeight);
  FButtonPanel->setFixedHeight(ButtonPanelHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FHeaderCard);
  layout->addWidget(FPageControl, 1);
  layout->addWidget(FButtonPanel);
  // Laid out at once, so that the places hold before the dialog shows.
  layout->activate();
}

// The name on the top band right of the emblem; below it, from the left,
// the jersey on the white band and the position under it; at the right
// four columns of a caption on the white band and its value below.
void PlayerEditorDialog::BuildHeader() {
  FHeaderCard = new HeaderCard(this);
  FHeaderCard->setObjectName(QStringLiteral("HeaderCard"));

  const int textLeft = PortraitWidth + BarWidth + 5;
  const int bottomHeight = HeaderHeight - TopBandHeight - MiddleBandHeight;
  lblPlayerName = HeaderLabel(FHeaderCard, "lblPlayerName", QSize(0, TopBandHeight), false, 16, Qt::AlignLeft);
  // A long name is cut off at the card's edge.
  lblPlayerName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lblJersey = HeaderLabel(FHeaderCard, "lblJersey", QSize(120, MiddleBandHeight), true, 16, Qt::AlignLeft);
  lblPosition = HeaderLabel(FHeaderCard, "lblPosition", QSize(120, bottomHeight), false, 16, Qt::AlignLeft);

  auto* nameRow = new QHBoxLayout;
  nameRow->setContentsMargins(textLeft + EmblemWidth + 8, 0, 8, 0);
  nameRow->addWidget(lblPlayerName);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(textLeft, 0, 12, 0);
  grid->setSpacing(0);
  grid->addWidget(lblJersey, 0, 0);
  grid->addWidget(lblPosition, 1, 0);
  grid->setColumnStretch(1, 1);
  BuildHeaderColumns(grid);
  auto* card = new QVBoxLayout(FHeaderCard);
  card->setContentsMargins(0, 0, 0, 0);
  card->setSpacing(0);
  card->addLayout(nameRow);
  card->addLayout(grid);
}

void PlayerEditorDialog::BuildHeaderColumns(QGridLayout* grid) {
  constexpr int ColumnWidth = 66;
  const int bottomHeight = HeaderHeight - TopBandHeight - MiddleBandHeight;
  const char* captions[] = {"HT", "WT", "Tier", "Age"};
  QLabel** values[] = {&lblHeight, &lblWeight, &lblTier, &lblAge};
  const char* names[] = {"lblHeight", "lblWeight", "lblTier", "lblAge"};
  for (int i = 0; i < 4; ++i) {
    QLabel* caption =
        HeaderLabel(FHeaderCard, "", QSize(ColumnWidth, MiddleBandHeight), true, 13, Qt::AlignHCenter);
    caption->setObjectName(QStringLiteral("lblCaption%1").arg(captions[i]));
    caption->setText(QString::fromLatin1(captions[i]));
    *values[i] = HeaderLabel(FHeaderCard, names[i], QSize(ColumnWidth, bottomHeight), false, 15, Qt::AlignHCenter);
    grid->addWidget(caption, 0, 2 + i);
    grid->addWidget(*values[i], 1, 2 + i);
  }
}

void PlayerEditorDialog::BuildPages() {
  FPageControl = new QTabWidget(this);
  FPageControl->setObjectName(QStringLiteral("FPageControl"));
  FPageControl->setTabPosition(QTabWidget::West);
  tsGeneral = new QWidget;
  tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
  tsAttributes = new QWidget;
  tsAttributes->setObjectName(QStringLiteral("tsAttributes"));
  tsAbilities = new QWidget;
  tsAbilities->setObjectName(QStringLiteral("tsAbilities"));
  FPageControl->addTab(tsGeneral, QStringLiteral("General"));
  FPageControl->addTab(tsAttributes, QStringLiteral("Attributes"));
  FPageControl->addTab(tsAbilities, QStringLiteral("Abilities"));
}

void PlayerEditorDialog::BuildButtons() {
  FButtonPanel = new QWidget(this);
  FButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));

  AcceptAction = new QAction(QStringLiteral("&Accept"), this);
  AcceptAction->setObjectName(QStringLiteral("AcceptAction"));
  connect(AcceptAction, &QAction::triggered, this, &PlayerEditorDialog::AcceptActionExecute);
  CancelAction = new QAction(QStringLiteral("&Cancel"), this);
  CancelAction->setObjectName(QStringLiteral("CancelAction"));
  connect(CancelAction, &QAction::triggered, this, &PlayerEditorDialog::CancelActionExecute);

  constexpr int ButtonWidth = 85, ButtonHeight = 25, Gap = 6, Right = 8;
  auto makeButton = [this](const char* name, QAction* action) {
    auto* button = new QPushButton(action->text(), FButtonPanel);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(ButtonWidth, ButtonHeight);
    // Enter in a box must not end the dialog; only the buttons do.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
  };
  btnOK = makeButton("btnOK", AcceptAction);
  btnCancel = makeButton("btnCancel", CancelAction);
  auto* buttons = new QHBoxLayout(FButtonPanel);
  buttons->setContentsMargins(0, 0, Right, 0);
  buttons->setSpacing(Gap);
  buttons->addStretch();
  buttons->addWidget(btnOK, 0, Qt::AlignVCenter);
  buttons->addWidget(btnCancel, 0, Qt::AlignVCenter);
}

void PlayerEditorDialog::BuildGeneralTab() {
  QWidget* contents = ScrolledPage(tsGeneral, "General");
  playerGB = new QGroupBox(QStringLiteral("General"), contents);
  playerGB->setObjectName(QStringLiteral("playerGB"));
  gbEquipment = new QGroupBox(QStringLiteral("Equipment"), contents);
  gbEquipment->setObjectName(QStringLiteral("gbEquipment"));
  auto* generalGrid = new QGridLayout(playerGB);
  auto* equipmentGrid = new QGridLayout(gbEquipment);
  for (QGridLayout* grid : {generalGrid, equipmentGrid}) {
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(5);
    grid->setContentsMargins(6, 6, 8, 6);
  }

  const std::span<const EditorField> fields = EditorFields();
  FFields.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const EditorField& field = fields[i];
    FieldState& state = FFields[i];
    const bool general = field.Group == egGeneral;
    QWidget* parent = general ? playerGB : gbEquipment;
    QWidget* box = BuildFieldBox(field, state, parent);
    QLabel* label = BuildFieldLabel(field, box, parent);
    QGridLayout* grid = general ? generalGrid : equipmentGrid;
    grid->addWidget(label, field.Row, 2 * field.Column);
    grid->addWidget(box, field.Row, 2 * field.Column + 1);
    state.Box = box;
    state.Label = label;
  }
  // The boxes share the width; the labels take what their texts need.
  for (QGridLayout* grid : {generalGrid, equipmentGrid})
    for (int column = 1; column < grid->columnCount(); column += 2) grid->setColumnStretch(column, 1);

  auto* page = new QVBoxLayout(contents);
  page->setContentsMargins(6, 4, 6, 6);
  page->setSpacing(6);
  page->addWidget(playerGB);
  page->addWidget(gbEquipment);
  page->addStretch();
}

// The box of one field, named after it; the user's edits of it set
// state.Changed.
QWidget* PlayerEditorDialog::BuildFieldBox(const EditorField& field, FieldState& state, QWidget* parent) {
  QWidget* box = nullptr;
  switch (field.Control) {
    case ecName: {
      auto* edit = new QLineEdit(parent);
      edit->setEnabled(false);
      if (field.Text == &Player::FirstName) FirstNameTxt = edit;
      else LastNameTxt = edit;
      box = edit;
      break;
    }
    case ecList:
      box = BuildListBox(field, state, parent);
      break;
    case ecSpin: {
      auto* spin = new EditorSpinBox(field.First, field.Last, parent);
      connect(spin, &QSpinBox::valueChanged, this, [this, &state] {
        if (!FLoading) state.Changed = true;
      });
      box = spin;
      break;
    }
    case ecDate:
      box = BuildDateBox(state, parent);
      break;
  }
  box->setObjectName(FromView(field.ControlName));
  if (field.ControlName == "cbJersey") cbJersey = static_cast<QComboBox*>(box);
  return box;
}

QWidget* PlayerEditorDialog::BuildListBox(const EditorField& field, FieldState& state, QWidget* parent) {
  auto* list = new EditorComboBox(parent);
  qsizetype longest = 1;
  for (int value = field.First; value <= field.Last; ++value) {
    const QString text = field.ItemText(value);
    longest = std::max(longest, text.size());
    list->addItem(text, value);
  }
  // The box is as wide as its own items need, up to LongestClosedItem
  // characters: an extra item for a stored value outside the list must
  // not push the grid apart, and three columns of the longest equipment
  // names would not fit the page. A longer text is shortened in the closed
  // box and shows whole in the drop-down list.
  // The items have no icons: no room is kept for one.
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setIconSize(QSize(0, 0));
  list->setMinimumContentsLength(static_cast<int>(std::min(longest, LongestClosedItem)));
  // activated comes from the user's picks alone, never from code.
  connect(list, &QComboBox::activated, this, [&state] { state.Changed = true; });
  return list;
}

QWidget* PlayerEditorDialog::BuildDateBox(FieldState& state, QWidget* parent) {
  DOBPicker = new QDateEdit(parent);
  DOBPicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DOBPicker->setDateRange(FirstBirthDate, LastBirthDate);
  DOBPicker->setCalendarPopup(true);
  connect(DOBPicker, &QDateEdit::dateChanged, this, [this, &state] {
    if (!FLoading) state.Changed = true;
  });
  return DOBPicker;
}

// The caption beside a box, with the field's hint.
QLabel* PlayerEditorDialog::BuildFieldLabel(const EditorField& field, QWidget* box, QWidget* parent) {
  auto* label = new QLabel(FromView(field.Caption), parent);
  label->setObjectName(QStringLiteral("lbl") + box->objectName());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(box);
  if (!field.Hint.empty()) {
    const QString hint = FromView(field.Hint);
    label->setToolTip(hint);
    if (field.BoxHint) box->setToolTip(hint);
  }
  return label;
}

void PlayerEditorDialog::BuildAttributeRows(qvl::AttributeRange range, const std::string& attributeNameFile) {
  auto* layout = new QVBoxLayout(tsAttributes);
  layout->setContentsMargins(0, 0, 0, 0);
  FScrollbox = new QScrollArea(tsAttributes);
  FScrollbox->setObjectName(QStringLiteral("FScrollbox"));
  FScrollbox->setFrameShape(QFrame::NoFrame);
  layout->addWidget(FScrollbox);
  auto* rows = new QWidget;
  rows->setObjectName(QStringLiteral("FScrollboxContents"));
  auto* rowLayout = new QVBoxLayout(rows);
  rowLayout->setContentsMargins(RowLeft, RowTop, 8, 8);
  rowLayout->setSpacing(0);

  // Rows the file cannot name get their built-in names; the problem is
  // told once, and the dialog is complete all the same.
  const qvl::AttributeCaptions captions = qvl::ReadAttributeCaptions(attributeNameFile);
  if (!captions.Complete())
    util::Dialogs().ShowError(this, QString::fromStdString(captions.Problem(attributeNameFile)));

  FAttributeRows.reserve(qvl::kAttributeCount);
  for (int n = 1; n <= qvl::kAttributeCount; ++n) {
    auto* row = new AttributeRow(rows);
    row->setObjectName(QStringLiteral("AttributeFrame%1").arg(n));
    // One row every RowStep pixels; the bar fits in that height.
    row->setFixedSize(RowWidth, RowStep);
    row->SetMin(range.MinAttributeValue);
    row->SetMax(range.MaxAttributeValue);
    row->SetAttributeName(QString::fromLatin1(captions.Names[static_cast<size_t>(n - 1)]) + QLatin1Char(':'));
    row->AttributeNumber = n;
    rowLayout->addWidget(row);
    FAttributeRows.push_back(row);
  }
  rows->resize(rows->sizeHint());
  rowLayout->activate();
  FScrollbox->setWidget(rows);
}

int PlayerEditorDialog::AbilitiesTabWidth() const {
  // The page is not laid out before the dialog shows; its width is the
  // page control's less the tab strip and the page frame.
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, FPageControl);
  return FPageControl->width() - FPageControl->tabBar()->sizeHint().width() - 2 * frame;
}

// The boxes fill lines from the left, as many to a line as the page's
// width holds.
void PlayerEditorDialog::BuildAbilityBoxes() {
  const int perLine = std::max(1, (AbilitiesTabWidth() - AbilityMargin - AbilityNeeds) / AbilityStep + 1);
  QWidget* contents = ScrolledPage(tsAbilities, "Abilities");
  auto* grid = new QGridLayout(contents);
  grid->setContentsMargins(AbilityMargin, AbilityMargin, 0, 0);
  grid->setHorizontalSpacing(AbilityStep - AbilityWidth);
  grid->setVerticalSpacing(1);
  FAbilityBoxes.reserve(qvl::kAbilityCount);
  FAbilityChanged.assign(qvl::kAbilityCount, false);
  for (int k = 0; k <= qvl::MaxAbilityIndex; ++k) {
    auto* box = new QCheckBox(FromView(qvl::AbilityCaption(k)), contents);
    box->setObjectName(QStringLiteral("cbAbility%1").arg(k));
    box->setFixedSize(AbilityWidth, AbilityLine - 1);
    // clicked comes from the user alone (mouse or space), never from code.
    connect(box, &QCheckBox::clicked, this, [this, k] { FAbilityChanged[static_cast<size_t>(k)] = true; });
    grid->addWidget(box, k / perLine, k % perLine);
    FAbilityBoxes.push_back(box);
  }
  // The rest of the page stays empty at the right and the bottom.
  grid->setColumnStretch(perLine, 1);
  grid->setRowStretch((qvl::kAbilityCount + perLine - 1) / perLine, 1);
  // The boxes hold their places before the page first shows (its scroll
  // area sizes it only then).
  contents->resize(contents->minimumSizeHint());
  grid->activate();
}

QWidget* PlayerEditorDialog::FieldBox(const EditorField& field) const { return State(field).Box; }
QLabel* PlayerEditorDialog::FieldLabel(const EditorField& field) const { return State(field).Label; }
bool PlayerEditorDialog::FieldChanged(const EditorField& field) const { return State(field).Changed; }

const PlayerEditorDialog::FieldState& PlayerEditorDialog::State(const EditorField& field) const {
  const std::span<const EditorField> fields = EditorFields();
  return FFields.at(static_cast<size_t>(&field - fields.data()));
}

AttributeRow* PlayerEditorDialog::AttributeRowAt(int number) const {
  if (number < 1 || number > qvl::kAttributeCount) return nullptr;
  return FAttributeRows[static_cast<size_t>(number - 1)];
}

QCheckBox* PlayerEditorDialog::AbilityBox(int index) const {
  if (index < 0 || index > qvl::MaxAbilityIndex) return nullptr;
  return FAbilityBoxes[static_cast<size_t>(index)];
}

bool PlayerEditorDialog::EditSinglePlayer(qvl::Player& player) {
  FPlayer = &player;
  FMultiPlayer = false;
  LoadPlayer();
  FPageControl->setCurrentWidget(tsGeneral);
  return exec() == QDialog::Accepted;
}

bool PlayerEditorDialog::EditMultiplePlayers(const qvl::PlayerList& players) {
  FPlayers = &players;
  FMultiPlayer = true;
  PrepareMultiPlayer();
  FPageControl->setCurrentWidget(tsGeneral);
  return exec() == QDialog::Accepted;
}

void PlayerEditorDialog::LoadField(const EditorField& field, FieldState& state) {
  const Player& player = *FPlayer;
  switch (field.Control) {
    case ecName:
      static_cast<QLineEdit*>(state.Box)->setText(QString::fromLatin1(player.*field.Text));
      break;
    case ecList: {
      auto* list = static_cast<QComboBox*>(state.Box);
      while (list->count() > field.ItemCount()) list->removeItem(list->count() - 1);
      const int value = player.*field.Member;
      if (value >= field.First && value <= field.Last) {
        list->setCurrentIndex(value - field.First);
      } else {
        // The stored value stays selectable, so that it survives Accept
        // and the user can return to it.
        list->addItem(NotInListText(field.ItemText(value)), value);
        list->setCurrentIndex(list->count() - 1);
      }
      break;
    }
    case ecSpin:
      static_cast<EditorSpinBox*>(state.Box)->ShowValue(player.*field.Member);
      break;
    case ecDate:
      if (const std::optional<QDate> date = BirthDate(player)) {
        DOBPicker->setMinimumDate(FirstBirthDate);
        DOBPicker->setSpecialValueText({});
        DOBPicker->setDate(*date);
      } else {
        // The day before the range, written as a blank.
        DOBPicker->setMinimumDate(NoBirthDate);
        DOBPicker->setSpecialValueText(QStringLiteral(" "));
        DOBPicker->setDate(NoBirthDate);
      }
      break;
  }
  state.Changed = false;
}

void PlayerEditorDialog::LoadPlayer() {
  // Values set here are the stored ones, not the user's changes.
  const QScopedValueRollback<bool> loading(FLoading, true);
  const std::span<const EditorField> fields = EditorFields();
  for (size_t i = 0; i < fields.size(); ++i) LoadField(fields[i], FFields[i]);
  for (int n = 1; n <= qvl::kAttributeCount; ++n) AttributeRowAt(n)->SetValue(FPlayer->GetAttribute(n));
  for (int k = 0; k <= qvl::MaxAbilityIndex; ++k) {
    FAbilityBoxes[static_cast<size_t>(k)]->setChecked(FPlayer->GetAbility(k) == 1);
    FAbilityChanged[static_cast<size_t>(k)] = false;
  }
  ShowHeader();
}

void PlayerEditorDialog::ShowHeader() {
  const Player& player = *FPlayer;
  lblPlayerName->setText(QString::fromLatin1(player.FullName()));
  lblJersey->setText(QString::number(player.Jersey));
  lblPosition->setText(QString::fromStdString(qvl::VocabularyText(qvl::PositionNames, player.Position)));
  lblHeight->setText(QString::fromStdString(qvl::DisplayText(DisplayRule::drHeight, {}, player.Height)));
  lblWeight->setText(QString::number(player.Weight));
  lblTier->setText(QString::fromStdString(qvl::DisplayText(DisplayRule::drTier, {}, player.Tier)));
  const std::optional<QDate> birth = BirthDate(player);
  lblAge->setText(birth ? QString::number(AgeInYears(*birth, Now())) : QString());
}

void PlayerEditorDialog::StoreChangedFields(qvl::Player& player) const {
  const std::span<const EditorField> fields = EditorFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const EditorField& field = fields[i];
    const FieldState& state = FFields[i];
    if (!state.Changed) continue;
    switch (field.Control) {
      case ecName:
        break;
      case ecList: {
        const auto* list = static_cast<const QComboBox*>(state.Box);
        if (list->currentIndex() >= 0) player.*field.Member = list->currentData().toInt();
        break;
      }
      case ecSpin: {
        const auto* spin = static_cast<const EditorSpinBox*>(state.Box);
        if (!spin->ShowsOutsideValue()) player.*field.Member = spin->value();
        break;
      }
      case ecDate: {
        const QDate date = DOBPicker->date();
        if (date >= FirstBirthDate)
          player.SetBirthDate(std::chrono::year_month_day{std::chrono::year(date.year()),
                                                          std::chrono::month(static_cast<unsigned>(date.month())),
                                                          std::chrono::day(static_cast<unsigned>(date.day()))});
        break;
      }
    }
  }
}

void PlayerEditorDialog::StorePlayer() {
  StoreChangedFields(*FPlayer);
  for (int k = 0; k <= qvl::MaxAbilityIndex; ++k)
    if (FAbilityChanged[static_cast<size_t>(k)])
      FPlayer->SetAbility(k, FAbilityBoxes[static_cast<size_t>(k)]->isChecked() ? 1 : 0);
  // A row the user left alone keeps the stored value, also one beyond the
  // row's range that the row can only show clipped.
  for (AttributeRow* row : FAttributeRows)
    if (row->UserChanged()) FPlayer->SetAttribute(row->AttributeNumber, row->Value());
}

void PlayerEditorDialog::PrepareMultiPlayer() {
  // Values set here are the stored ones, not the user's changes.
  const QScopedValueRollback<bool> loading(FLoading, true);
  FirstNameTxt->setText(QStringLiteral("Multi"));
  LastNameTxt->setText(QStringLiteral("Player"));
  lblPlayerName->setText(QStringLiteral("Multi Player"));
  for (QLabel* value : {lblJersey, lblPosition, lblHeight, lblWeight, lblTier, lblAge}) value->clear();
  FPageControl->setTabVisible(FPageControl->indexOf(tsAttributes), false);
  FPageControl->setTabVisible(FPageControl->indexOf(tsAbilities), false);

  const std::span<const EditorField> fields = EditorFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const EditorField& field = fields[i];
    FieldState& state = FFields[i];
    switch (field.Control) {
      case ecName: break;
      case ecList: static_cast<QComboBox*>(state.Box)->setCurrentIndex(-1); break;
      case ecSpin: static_cast<EditorSpinBox*>(state.Box)->ShowValue(field.First); break;
      case ecDate:
        DOBPicker->setMinimumDate(FirstBirthDate);
        DOBPicker->setSpecialValueText({});
        DOBPicker->setDate(MultiPlayerBirthDate);
        break;
    }
    state.Changed = false;
    // One jersey number for several players makes no sense.
    if (state.Box == cbJersey) {
      state.Box->setEnabled(false);
      state.Label->setEnabled(false);
    }
  }
}

void PlayerEditorDialog::StoreMultiPlayer() {
  for (Player* player : *FPlayers) StoreChangedFields(*player);
}

void PlayerEditorDialog::AcceptActionExecute() {
  util::RunCommand(this, [this] {
    if (FMultiPlayer) StoreMultiPlayer();
    else if (FPlayer) StorePlayer();
    accept();
  });
}

void PlayerEditorDialog::CancelActionExecute() { reject(); }

}  // namespace qvlgui
