/*
 * Builds the about box as a painted picture strip on the left and a text column on the right. The
 * constructor lays out the strip and the column (BuildTextColumn, which calls BuildLogo for the
 * name block), then FormCreate fills the operating system and memory labels, which must already
 * exist by then. The version and rights notice labels stay empty until the owner calls
 * SetVersionText and SetRightsNotice. The fixed size is settled only after FormCreate has filled
 * its labels, because minimumSizeHint measures their text.
 */
#include "shell/AboutDialog.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "util/ScreenFit.h"
#include "util/SystemInfo.h"

namespace qvlgui {

namespace {

// The picture strip: a stadium at night above a field, with a football
// in flight.
class StadiumStrip : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Every shape is placed in fractions of the widget's current width and height, so the picture
  // fits whatever size the layout gives it; the constructor fixes the width at 169.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();

    // The stops at 0.55 and 0.56 put a near-hard edge between the blue sky and the green field at
    // 56% of the height, the same fraction the horizon below uses.
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(8, 20, 56));
    sky.setColorAt(0.55, QColor(24, 52, 110));
    sky.setColorAt(0.56, QColor(30, 110, 50));
    sky.setColorAt(1.0, QColor(14, 70, 30));
    p.fillRect(rect(), sky);

    // Floodlight glow over the stands.
    QRadialGradient glow(QPointF(w * 0.5, h * 0.08), w * 0.9);
    // The glow is centred near the top middle, with a radius of 0.9 widths, fading to transparent;
    // it is filled only over the sky (the top 55%), so the field keeps its own colours.
    glow.setColorAt(0, QColor(255, 255, 230, 90));
    glow.setColorAt(1, QColor(255, 255, 230, 0));
    p.fillRect(QRectF(0, 0, w, h * 0.55), glow);

    // Yard lines running towards the horizon.
    const qreal horizon = h * 0.56;
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
    // Each line starts at the horizon with a spacing of 0.12 widths and ends at the bottom with a
    // spacing of 0.45 widths, so the 13 lines (i from -4 to 8) fan out towards the viewer; those
    // lying partly outside the widget are clipped by the painter.
    for (int i = -4; i <= 8; ++i) {
      const qreal top = w * 0.5 + i * w * 0.12;
      const qreal bottom = w * 0.5 + i * w * 0.45;
      p.drawLine(QPointF(top, horizon), QPointF(bottom, h));
    }
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // The step is 35% of the distance already below the horizon plus 8 pixels, so the cross lines
    // spread out downwards: with the horizon at 100 they fall at 112, 124.2, 140.67 and 162.9. The
    // step is never below 8, so the loop always ends.
    for (qreal y = horizon + 12; y < h; y += (y - horizon) * 0.35 + 8) p.drawLine(QPointF(0, y), QPointF(w, y));

    // The ball.
    p.save();
    // The ball is drawn in a frame centred at 36% of the height and turned 28 degrees
    // counter-clockwise on screen, so its paths can be written symmetric about the origin. save
    // and restore keep this frame, and the clip set below, away from the rule drawn afterwards.
    p.translate(w * 0.5, h * 0.36);
    p.rotate(-28);
    // The half-length is 0.36 widths (about 61 pixels at width 169) and the half-height 0.58 of
    // that; the two cubic curves, with control points at 1.05 half-heights, close into the pointed
    // oval.
    const qreal bw = w * 0.36;
    const qreal bh = bw * 0.58;
    QPainterPath ball;
    ball.moveTo(-bw, 0);
    ball.cubicTo(-bw * 0.55, -bh * 1.05, bw * 0.55, -bh * 1.05, bw, 0);
    ball.cubicTo(bw * 0.55, bh * 1.05, -bw * 0.55, bh * 1.05, -bw, 0);
    QLinearGradient leather(0, -bh, 0, bh);
    leather.setColorAt(0, QColor(170, 92, 45));
    leather.setColorAt(0.5, QColor(125, 58, 25));
    leather.setColorAt(1, QColor(70, 30, 12));
    p.setPen(QPen(QColor(40, 16, 6), 1.5));
    p.setBrush(leather);
    p.drawPath(ball);
    // Stripes near both tips and the laces on top, kept inside the leather.
    p.setClipPath(ball);
    p.setPen(QPen(QColor(245, 240, 230), 2.2));
    for (qreal x : {-bw * 0.62, bw * 0.62}) p.drawLine(QPointF(x, -bh * 0.62), QPointF(x, bh * 0.62));
    p.setPen(QPen(QColor(245, 240, 230), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-bw * 0.32, -bh * 0.35), QPointF(bw * 0.32, -bh * 0.35));
    // Seven short laces sit 0.09 half-lengths apart, from -0.27 to +0.27, inside the seam line
    // drawn just before, which spans ±0.32.
    for (int i = -3; i <= 3; ++i) {
      const qreal x = i * bw * 0.09;
      p.drawLine(QPointF(x, -bh * 0.48), QPointF(x, -bh * 0.22));
    }
    p.restore();

    // A thin rule where the strip meets the text.
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    // At w - 0.5 the centred one-pixel pen covers exactly the last pixel column instead of
    // smearing over two.
    p.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, h));
  }
};

// The logo field behind the program's name: a pale sky with a goal post.
class Logo : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The fade runs from transparent at the left to pale blue at the right, so the dialog's white
  // shows at the left end. The post stands at 80% of the width: a stem from the crossbar at 62% of
  // the height down to 4 pixels above the bottom, a crossbar 0.13 widths to each side, and two
  // uprights rising to 10 pixels below the top.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    QLinearGradient fade(0, 0, w, 0);
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(1, QColor(214, 224, 242));
    p.fillRect(rect(), fade);
    const QColor post(190, 150, 40);
    p.setPen(QPen(post, 4, Qt::SolidLine, Qt::RoundCap));
    const qreal cx = w * 0.80;
    p.drawLine(QPointF(cx, h * 0.62), QPointF(cx, h - 4));
    p.drawLine(QPointF(cx - w * 0.13, h * 0.62), QPointF(cx + w * 0.13, h * 0.62));
    p.drawLine(QPointF(cx - w * 0.13, h * 0.62), QPointF(cx - w * 0.13, 10));
    p.drawLine(QPointF(cx + w * 0.13, h * 0.62), QPointF(cx + w * 0.13, 10));
  }
};

// If Times New Roman is missing, the serif style hint lets the font system pick another serif
// face; the size is set in pixels rather than points.
QLabel* TitleLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font(QStringLiteral("Times New Roman"));
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(29);
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
  label->setPalette(palette);
  return label;
}

// A label named after what it shows, so that it can be found by name.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));
  // Only a title and a close button are kept; MSWindowsFixedSizeDialogHint asks Windows for a
  // frame that cannot be resized.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // With autoFillBackground the dialog paints the palette's Window colour, so the white set here
  // shows behind the text column, whose plain QWidget does not fill its own background.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  setPalette(white);

  auto* strip = new StadiumStrip(this);
  strip->setObjectName(QStringLiteral("PictureStrip"));
  strip->setFixedWidth(169);

  auto* layout = new QHBoxLayout(this);
  // Zero margins and spacing put the strip flush against the dialog's left edge and directly
  // beside the text column.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip);
  layout->addWidget(BuildTextColumn());

  // FormCreate writes to labels that BuildTextColumn created, so it must follow it; it must also
  // precede setFixedSize, which measures the text it sets.
  FormCreate();

  // 450 x 355 as designed; a wide system font widens the box rather than
  // cut the memory line short.
  setFixedSize(QSize(450, 355).expandedTo(minimumSizeHint()));
  // Focus starts on OK, so Space closes the box at once; Enter does too, because the button is the
  // default.
  FOKButton->setFocus();
}

// Centred on the screen it opens on, and wholly on it.
void AboutDialog::showEvent(QShowEvent* event) {
  util::FitToScreen(this);
  QDialog::showEvent(event);
}

// The two title labels are children of the Logo widget, so they sit on its painted background; the
// stretch holds them at the top below the 18-pixel margin.
QWidget* AboutDialog::BuildLogo(QWidget* parent) {
  auto* logo = new Logo(parent);
  logo->setFixedHeight(129);
  QLabel* name = TitleLabel(QStringLiteral("Quorvale"), logo);
  name->setObjectName(QStringLiteral("ProgramName"));
  QLabel* kind = TitleLabel(QStringLiteral("Editor"), logo);
  kind->setObjectName(QStringLiteral("ProgramKind"));
  auto* logoLayout = new QVBoxLayout(logo);
  logoLayout->setContentsMargins(4, 18, 4, 18);
  logoLayout->setSpacing(0);
  logoLayout->addWidget(name);
  logoLayout->addWidget(kind);
  logoLayout->addStretch();
  return logo;
}

// Creates every label the other methods write to, and FOKButton, so it has to run before any of
// them is used. The stretch between the rights notice and the rule pushes the system lines and the
// button to the bottom whenever the box is taller than its content.
QWidget* AboutDialog::BuildTextColumn() {
  auto* text = new QWidget(this);
  FVersionNumber = NamedLabel("VersionNumber", QString(), text);
  // The version and the operating system line can be selected with the mouse, so their text can be
  // copied.
  FVersionNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* versionLine = new QHBoxLayout;
  versionLine->addWidget(NamedLabel("VersionCaption", QStringLiteral("Version"), text));
  versionLine->addWidget(FVersionNumber);
  versionLine->addStretch();

  FRightsNotice = NamedLabel("RightsNotice", QString(), text);
  FRightsNotice->setWordWrap(true);

  auto* rule = new QFrame(text);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  FOperatingSystem = NamedLabel("OperatingSystem", QString(), text);
  FOperatingSystem->setWordWrap(true);
  FOperatingSystem->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FMemory = NamedLabel("Memory", QString(), text);
  auto* memoryLine = new QHBoxLayout;
  memoryLine->addWidget(NamedLabel("MemoryCaption", QString::fromStdString(util::MemoryCaption()), text));
  memoryLine->addWidget(FMemory);
  memoryLine->addStretch();

  FOKButton = new QPushButton(QStringLiteral("OK"), text);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttonLine = new QHBoxLayout;
  buttonLine->addStretch();
  buttonLine->addWidget(FOKButton);

  auto* column = new QVBoxLayout(text);
  column->setContentsMargins(8, 8, 8, 10);
  column->addWidget(BuildLogo(text));
  column->addLayout(versionLine);
  column->addWidget(FRightsNotice);
  column->addStretch();
  column->addWidget(rule);
  column->addWidget(FOperatingSystem);
  column->addLayout(memoryLine);
  column->addSpacing(6);
  column->addLayout(buttonLine);
  return text;
}

void AboutDialog::SetVersionText(const QString& text) { FVersionNumber->setText(text); }

void AboutDialog::SetRightsNotice(const QString& text) { FRightsNotice->setText(text); }

// Both lines are read once, while the box is built, and are not updated afterwards. The memory
// total is in kilobytes, grouped with the default QLocale's group separator, which is converted to
// a std::string because FormatThousands takes one.
void AboutDialog::FormCreate() {
  FOperatingSystem->setText(QString::fromStdString(util::OperatingSystemLine(util::GetWindowsVersion())));
  const std::string separator = QLocale().groupSeparator().toStdString();
  FMemory->setText(QString::fromStdString(util::FormatThousands(util::GetMemoryInfo().TotalPhysKB, separator)) +
                   QStringLiteral(" KB"));
}

}  // namespace qvlgui
