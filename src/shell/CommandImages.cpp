/*
 * Provides the tool bar pictures and the program icon as vector drawings that QPainter paints on
 * demand. Each drawing function paints in a 16 x 16 coordinate space; DrawnIconEngine scales the
 * painter to the requested pixel size, draws once per size and mode, and keeps the result.
 * CommandImages puts an empty picture at every index first and then replaces those that have a
 * drawing, so Image returns a valid, possibly blank, icon for any index below ImageCount and a
 * null QIcon otherwise. ProgramIcon uses the same engine with the sizes the window system asks
 * for.
 */
#include "shell/CommandImages.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace qvlgui {


namespace {

using Drawing = std::function<void(QPainter&)>;

// Colours shared by several drawings, so pages, outlines and players look alike across the tool
// bar.
const QColor Outline(70, 70, 80);
const QColor Paper(255, 255, 255);
const QColor PaperLine(150, 160, 175);
const QColor PlayerBlue(40, 90, 170);
const QColor FieldGreen(46, 139, 63);

// Each drawing works on a 16 x 16 grid and is drawn when a size of it is
// first asked for, at exactly that size (16 pixels on a plain screen, 32 on
// a doubled one, 24 at 150%): drawing every picture at every size up front
// cost a noticeable part of the editor's start, for sizes most screens never
// use. A drawn size is kept; the disabled look is the style's, as for any
// picture.
class DrawnIconEngine : public QIconEngine {
 public:
  // Holds the drawing, the sizes it reports as available, and a cache of the pixmaps already
  // drawn.
  DrawnIconEngine(Drawing draw, QList<QSize> sizes) : FDraw(std::move(draw)), FSizes(std::move(sizes)) {}

  // Qt asks in device pixels: size is already the shown size times scale.
  QPixmap scaledPixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State, qreal scale) override {
    // An empty size returns a null pixmap before any painter is opened on it.
    if (pixels.isEmpty()) return {};
    // The key combines width, height and mode: a 24-pixel normal picture is "24x24/0". The state
    // is left out because no drawing depends on it.
    const QString key = QStringLiteral("%1x%2/%3").arg(pixels.width()).arg(pixels.height()).arg(int(mode));
    if (const auto kept = FDrawn.constFind(key); kept != FDrawn.constEnd()) return *kept;
    QPixmap pixmap(pixels);
    // The pixmap starts transparent, so everything outside the shapes shows whatever lies behind
    // the icon.
    pixmap.fill(Qt::transparent);
    {
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      // The painter maps the 16-unit grid onto the pixmap: at 24 pixels the factor is 1.5, so the
      // grid point (8, 8) lands at (12, 12).
      p.scale(pixels.width() / 16.0, pixels.height() / 16.0);
      FDraw(p);
    }
    // Disabled and Selected pictures go through the style's generatedIconPixmap; Normal and Active
    // ones use the drawing as it is.
    if (mode != QIcon::Normal && mode != QIcon::Active) {
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    // The ratio makes a 32-pixel pixmap at scale 2 occupy 16 logical pixels, so it shows at the
    // intended size.
    pixmap.setDevicePixelRatio(scale);
    FDrawn.insert(key, pixmap);
    return pixmap;
  }
  // Treats the requested size as device pixels at a ratio of 1.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The painter's device may be missing, in which case a ratio of 1 is used; otherwise the rect
    // is scaled to device pixels, so a 16 x 16 rect at a ratio of 1.5 asks for a 24 x 24 drawing.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
  }
  // Any size can be drawn exactly, so the size actually given is always the size asked for.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  // Reports only the sizes listed at construction, not every size drawn so far.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return FSizes; }
  // The copy shares the drawing and the sizes but starts with an empty cache, so it draws its own
  // pixmaps.
  QIconEngine* clone() const override { return new DrawnIconEngine(FDraw, FSizes); }

 private:
  Drawing FDraw;
  QList<QSize> FSizes;
  QHash<QString, QPixmap> FDrawn;
};

// Each command picture reports ImageSize and twice ImageSize as available; any other size is still
// drawn when asked for.
QIcon Render(const Drawing& draw) {
  return QIcon(new DrawnIconEngine(draw, {QSize(CommandImages::ImageSize, CommandImages::ImageSize),
                                          QSize(CommandImages::ImageSize * 2, CommandImages::ImageSize * 2)}));
}

// Coordinates end in .5 so a one-unit pen falls on pixel centres at 16 pixels. Rule lines run
// every 2 units from 2.5 below the top while they stay more than 1 above the bottom: the rect
// (1.5, 1.5, 8, 10) gets lines at 4, 6, 8 and 10.
void Page(QPainter& p, const QRectF& r) {
  p.setPen(QPen(Outline, 1));
  p.setBrush(Paper);
  p.drawRect(r);
  p.setPen(QPen(PaperLine, 1));
  for (qreal y = r.top() + 2.5; y < r.bottom() - 1; y += 2)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// The title bar is a filled 2.5-unit strip inset half a unit, so it sits inside the border instead
// of covering it.
void Window(QPainter& p, const QRectF& r) {
  p.setPen(QPen(Outline, 1));
  p.setBrush(Paper);
  p.drawRect(r);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 100, 190));
  p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 2.5));
}

// A player: head and shoulders.
void Player(QPainter& p, qreal x, qreal y, qreal scale, const QColor& colour) {
  // The head is a circle of radius 2.6 × scale centred 3 × scale below y, so its top reaches y +
  // 0.4 × scale; the shoulders are a closed curve whose base lies at y + 11.5 × scale.
  p.setPen(QPen(colour.darker(140), 0.8));
  p.setBrush(colour);
  p.drawEllipse(QPointF(x, y + 3 * scale), 2.6 * scale, 2.6 * scale);
  QPainterPath body;
  body.moveTo(x - 5 * scale, y + 11.5 * scale);
  body.cubicTo(x - 5 * scale, y + 6.5 * scale, x + 5 * scale, y + 6.5 * scale, x + 5 * scale, y + 11.5 * scale);
  body.closeSubpath();
  p.drawPath(body);
}

// A pencil running from the lower left towards the upper right.
void Pencil(QPainter& p, qreal x, qreal y) {
  // Turned −45 degrees about (x, y): the yellow body runs 6.5 units up and to the right, the
  // 1.5-unit pink end follows it, and the tip extends 2.6 units from (x, y) towards the lower
  // left.
  p.save();
  p.translate(x, y);
  p.rotate(-45);
  p.setPen(QPen(QColor(120, 80, 20), 0.7));
  p.setBrush(QColor(240, 190, 40));
  p.drawRect(QRectF(0, -1.3, 6.5, 2.6));
  p.setBrush(QColor(230, 120, 120));
  p.drawRect(QRectF(6.5, -1.3, 1.5, 2.6));
  QPainterPath tip;
  tip.moveTo(0, -1.3);
  tip.lineTo(-2.6, 0);
  tip.lineTo(0, 1.3);
  tip.closeSubpath();
  p.setBrush(QColor(245, 220, 180));
  p.drawPath(tip);
  p.restore();
}

void DrawCopy(QPainter& p) {
  Page(p, QRectF(1.5, 1.5, 8, 10));
  Page(p, QRectF(6.5, 4.5, 8, 10));
}

void DrawPaste(QPainter& p) {
  p.setPen(QPen(QColor(110, 70, 30), 1));
  p.setBrush(QColor(190, 140, 80));
  p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
  p.setBrush(QColor(200, 200, 210));
  p.setPen(QPen(Outline, 1));
  p.drawRect(QRectF(4.5, 1.5, 4, 2.5));
  Page(p, QRectF(7.5, 6.5, 7, 8.5));
}

// A curved arrow turning back to the left (undo); mirrored, to the right
// (redo).
void DrawTurnArrow(QPainter& p, bool mirrored) {
  p.save();
  // Translating by 16 and scaling x by −1 maps each x to 16 − x, which mirrors the drawing inside
  // the same 16-unit square.
  if (mirrored) {
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  const QColor blue(30, 90, 180);
  p.setPen(QPen(blue, 2.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  // The path runs right from the arrow head, curves down and back, and ends lower on the left; the
  // head drawn next points left at x = 1.
  arc.moveTo(4.5, 6.5);
  arc.lineTo(9.5, 6.5);
  arc.cubicTo(15.0, 6.5, 15.0, 13.5, 9.5, 13.5);
  arc.lineTo(6.5, 13.5);
  p.drawPath(arc);
  QPainterPath head;
  head.moveTo(1.0, 6.5);
  head.lineTo(6.0, 2.5);
  head.lineTo(6.0, 10.5);
  head.closeSubpath();
  p.setPen(QPen(blue, 0.8));
  p.setBrush(blue);
  p.drawPath(head);
  p.restore();
}

void DrawUndo(QPainter& p) { DrawTurnArrow(p, false); }
void DrawRedo(QPainter& p) { DrawTurnArrow(p, true); }

void DrawOpen(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(240, 200, 90));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(5.5, 3.5);
  back.lineTo(6.5, 4.5);
  back.lineTo(12.5, 4.5);
  back.lineTo(12.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(250, 220, 120));
  QPainterPath front;
  front.moveTo(1.5, 13.5);
  front.lineTo(4.0, 7.5);
  front.lineTo(15.0, 7.5);
  front.lineTo(12.5, 13.5);
  front.closeSubpath();
  p.drawPath(front);
}

void DrawSave(QPainter& p) {
  p.setPen(QPen(QColor(30, 50, 110), 1));
  p.setBrush(QColor(60, 100, 180));
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
  p.setBrush(Paper);
  p.drawRect(QRectF(3.5, 1.5, 9, 5.5));
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

void DrawEditPlayer(QPainter& p) {
  Player(p, 6.5, 1.5, 1.0, PlayerBlue);
  Pencil(p, 9.5, 14.0);
}

void DrawPrint(QPainter& p) {
  Page(p, QRectF(4.5, 1.5, 7, 6));
  p.setPen(QPen(Outline, 1));
  p.setBrush(QColor(190, 190, 200));
  p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
  p.setBrush(Paper);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 180, 60));
  p.drawEllipse(QPointF(12.5, 8.5), 0.8, 0.8);
}

void DrawCascade(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 8, 7));
  Window(p, QRectF(4.0, 4.0, 8, 7));
  Window(p, QRectF(6.5, 6.5, 8, 8));
}

void DrawTileHorizontal(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 13, 6));
  Window(p, QRectF(1.5, 8.5, 13, 6));
}

void DrawTileVertical(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 6, 13));
  Window(p, QRectF(8.5, 1.5, 6, 13));
}

void DrawOptions(QPainter& p) {
  // A gear: a toothed ring around a hole.
  QPainterPath gear;
  const QPointF c(8, 8);
  const int teeth = 8;
  // Each of the 16 steps adds a flat edge spanning π/8 (22.5 degrees) around its angle,
  // alternating between radius 7 (a tooth) and 5.2 (a gap), which gives 8 teeth.
  for (int i = 0; i < teeth * 2; ++i) {
    const qreal angle = i * std::numbers::pi / teeth;
    const qreal r = (i % 2 == 0) ? 7.0 : 5.2;
    const qreal half = std::numbers::pi / teeth / 2;
    const QPointF a(c.x() + r * std::cos(angle - half), c.y() + r * std::sin(angle - half));
    const QPointF b(c.x() + r * std::cos(angle + half), c.y() + r * std::sin(angle + half));
    if (i == 0)
      gear.moveTo(a);
    else
      gear.lineTo(a);
    gear.lineTo(b);
  }
  gear.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(c, 2.2, 2.2);
  p.setPen(QPen(QColor(60, 60, 70), 0.8));
  QLinearGradient steel(0, 0, 16, 16);
  steel.setColorAt(0, QColor(200, 205, 215));
  steel.setColorAt(1, QColor(120, 125, 140));
  p.setBrush(steel);
  // Subtracting the hole leaves a real hole through which the background shows, rather than a
  // filled circle painted on top.
  p.drawPath(gear.subtracted(hole));
}

void DrawSearch(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 70), 1.6));
  p.setBrush(QColor(210, 230, 250));
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.setPen(QPen(QColor(110, 70, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.0, 10.0), QPointF(14.0, 14.0));
}

void DrawGlobalEditor(QPainter& p) {
  // A table of values with a pencil over it.
  p.setPen(QPen(Outline, 1));
  p.setBrush(Paper);
  p.drawRect(QRectF(1.5, 1.5, 12, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(190, 210, 240));
  p.drawRect(QRectF(2, 2, 11, 2.5));
  p.setPen(QPen(PaperLine, 1));
  for (qreal y : {5.5, 8.5, 11.5}) p.drawLine(QPointF(2, y), QPointF(13, y));
  for (qreal x : {5.5, 9.5}) p.drawLine(QPointF(x, 2), QPointF(x, 13));
  Pencil(p, 8.5, 15.0);
}

void DrawGlobalEditPlayer(QPainter& p) {
  Player(p, 10.5, 0.5, 0.8, PlayerBlue.lighter(140));
  Player(p, 5.5, 2.0, 0.95, PlayerBlue);
  Pencil(p, 9.5, 15.0);
}

void DrawExportAs(QPainter& p) {
  Page(p, QRectF(1.5, 1.5, 9, 13));
  p.setPen(QPen(QColor(20, 110, 30), 0.8));
  p.setBrush(QColor(60, 170, 70));
  QPainterPath arrow;
  arrow.moveTo(6, 7);
  arrow.lineTo(10.5, 7);
  arrow.lineTo(10.5, 4.5);
  arrow.lineTo(15, 9);
  arrow.lineTo(10.5, 13.5);
  arrow.lineTo(10.5, 11);
  arrow.lineTo(6, 11);
  arrow.closeSubpath();
  p.drawPath(arrow);
}

void DrawDepthChart(QPainter& p) {
  p.setPen(QPen(FieldGreen.darker(150), 1));
  p.setBrush(FieldGreen);
  p.drawRect(QRectF(0.5, 1.5, 15, 13));
  p.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
  for (qreal x : {4.0, 8.0, 12.0}) p.drawLine(QPointF(x, 2), QPointF(x, 14));
  p.setPen(QPen(Qt::white, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(5, 5.5), 1.8, 1.8);
  p.drawEllipse(QPointF(11, 5.5), 1.8, 1.8);
  p.setPen(QPen(QColor(255, 235, 120), 1.4));
  p.drawLine(QPointF(6.2, 9.3), QPointF(9.8, 12.9));
  p.drawLine(QPointF(9.8, 9.3), QPointF(6.2, 12.9));
}

void DrawFootball(QPainter& p) {
  p.save();
  p.translate(8, 8);
  p.rotate(-35);
  QPainterPath ball;
  ball.moveTo(-7.4, 0);
  ball.cubicTo(-4, -5.6, 4, -5.6, 7.4, 0);
  ball.cubicTo(4, 5.6, -4, 5.6, -7.4, 0);
  QLinearGradient leather(0, -4.5, 0, 4.5);
  leather.setColorAt(0, QColor(176, 98, 48));
  leather.setColorAt(1, QColor(92, 40, 16));
  p.setPen(QPen(QColor(50, 20, 8), 0.7));
  p.setBrush(leather);
  p.drawPath(ball);
  p.setPen(QPen(QColor(250, 245, 235), 0.9, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-2.4, -1.2), QPointF(2.4, -1.2));
  for (qreal x : {-1.6, -0.5, 0.6, 1.7}) p.drawLine(QPointF(x, -2.0), QPointF(x, -0.4));
  p.drawLine(QPointF(-4.6, -2.2), QPointF(-4.6, 2.2));
  p.drawLine(QPointF(4.6, -2.2), QPointF(4.6, 2.2));
  p.restore();
}

}  // namespace

CommandImages::CommandImages() {
  // The empty drawing fills every index that has no picture of its own, so Image never hands out a
  // null icon for a valid index.
  const QIcon empty = Render([](QPainter&) {});
  for (int i = 0; i < ImageCount; ++i) FImages.append(empty);
  // Drawn like the others rather than taken from the style: asking the
  // style searches the desktop's icon themes, which costs a sixth of the
  // whole start-up, and the pictures match the rest of the tool bar.
  FImages[iiOpen] = Render(DrawOpen);
  FImages[iiSave] = Render(DrawSave);
  FImages[iiCopy] = Render(DrawCopy);
  FImages[iiPaste] = Render(DrawPaste);
  FImages[iiUndo] = Render(DrawUndo);
  FImages[iiRedo] = Render(DrawRedo);
  FImages[iiEditPlayer] = Render(DrawEditPlayer);
  FImages[iiPrint] = Render(DrawPrint);
  FImages[iiCascade] = Render(DrawCascade);
  FImages[iiTileHorizontal] = Render(DrawTileHorizontal);
  FImages[iiTileVertical] = Render(DrawTileVertical);
  FImages[iiOptions] = Render(DrawOptions);
  FImages[iiSearch] = Render(DrawSearch);
  FImages[iiGlobalEditor] = Render(DrawGlobalEditor);
  FImages[iiGlobalEditPlayer] = Render(DrawGlobalEditPlayer);
  FImages[iiExportAs] = Render(DrawExportAs);
  FImages[iiDepthChart] = Render(DrawDepthChart);
}

QIcon CommandImages::Image(int index) const {
  // Out-of-range indices, negative ones included, get a null QIcon.
  return index >= 0 && index < FImages.size() ? FImages[index] : QIcon();
}

QIcon ProgramIcon() {
  // The window system is handed every size listed, each drawn as the
  // window first shows: the sizes task bars, title bars and window
  // switchers ask for, up to 128 pixels (256 alone cost more to draw than
  // all the others); they scale the nearest for any other. Any size drawn
  // in a window is drawn when asked.
  QList<QSize> sizes;
  // Listing 16, 32, 48 and 128 only tells the window system which sizes to ask for; the engine
  // draws each one only when it is requested.
  for (int size : {16, 32, 48, 128}) sizes.append(QSize(size, size));
  return QIcon(new DrawnIconEngine(DrawFootball, sizes));
}

}  // namespace qvlgui
