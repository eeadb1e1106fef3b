// Keeps top-level windows on the screen they open on. A window designed in
// pixels can outgrow a small screen or a large scale factor (a 624 x 564
// dialog is 1248 x 1128 at 200%), and centring a window taller than the
// screen puts its title bar and its buttons out of reach. FitToScreen
// shrinks such a window to the screen's available area and moves it fully
// onto it; a window that fits only moves where placement says.
//
// Shrinking cannot make content smaller: a window whose content cannot
// shrink must put it in a scroll area for the smaller size to be usable.
#pragma once

#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace util {

enum class ScreenPlacement {
  Centred,  // centred on the screen's available area, then kept on it
  Kept,     // where it is, moved only as far as it must to stay on it
};

// The frame rectangle (window frame included) for a window whose frame
// would be wanted, on a screen whose available area is available: no larger
// than the area, and moved by the least distance that puts it wholly inside.
QRect FitFrameInto(const QRect& wanted, const QRect& available);

// A frame of frameSize centred on available (before fitting).
QRect CentredFrame(const QSize& frameSize, const QRect& available);

// The screen window opens on: its parent window's, else its own, else the
// primary screen. Null only when there is no screen at all.
QScreen* ScreenOf(const QWidget* window);

// The window system's frame around window: its own once it has one, else
// that of another visible top-level window (the main window's, usually),
// else none.
QMargins FrameMarginsOf(const QWidget* window);

// Fits the top-level window onto its screen (ScreenOf): its size, frame
// included, no larger than the screen's available area, and its frame
// wholly inside that area. A fixed-size window gets the smaller fixed size;
// a resizable one a minimum no larger than the area. A maximised or
// full-screen window is left to the window system. Call it before the
// window shows (from showEvent, which runs before the window is mapped) or
// after its screen changed.
void FitToScreen(QWidget* window, ScreenPlacement placement = ScreenPlacement::Centred);

}  // namespace util
