// The banded column header of the player grid: a band row with the band
// captions over their columns on top, the column captions below. Each
// column caption carries a filter drop-down button (shown on hover, and
// highlighted while the column is filtered); dragging a caption up or down
// out of the header starts a drag that the group-by box accepts; dragging
// a movable band's caption sideways asks for the band to move.
//
// The header only reports what the user asked for ("filter column N",
// "group by column N"); the grid and its models do the work.
#pragma once

#include <QHeaderView>
#include <QSet>
#include <vector>

namespace qvlgui {

// The drag of a column caption: the item index as decimal text.
inline constexpr char kGridColumnMimeType[] = "application/x-quorvale-grid-column";
// The drag of a group chip out of the group-by box, likewise.
inline constexpr char kGridGroupMimeType[] = "application/x-quorvale-grid-group";

class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit GridHeader(QWidget* parent = nullptr);

  // The band of every section (logical index), and the captions and
  // alignment of the bands from the grid column table.
  void SetBands(std::vector<int> bandOfSection);
  int BandOf(int logicalIndex) const;
  // The sections whose filter button shows highlighted.
  void SetFilteredSections(const QSet<int>& sections);

  // Height of the band row; the caption row below it is as high.
  int BandRowHeight() const;
  // Where the band's caption is drawn (viewport coordinates), or an empty
  // rectangle when none of its sections is shown here.
  QRect BandRect(int band) const;
  // The filter drop-down button of a section (viewport coordinates).
  QRect FilterButtonRect(int logicalIndex) const;
  // The band whose caption is at x, or -1.
  int BandAt(int x) const;
  // Marks the caption of the column the keyboard works on (-1: none).
  void SetCurrentSection(int logicalIndex);
  int CurrentSection() const { return FCurrent; }
  // Repaints the whole band row. A band caption spans sections and is
  // centred on the part of them in sight: any change to one of them (moved,
  // resized, shown, hidden, scrolled) moves it, while Qt repaints only the
  // sections it changed.
  void UpdateBandRow();

  QSize sizeHint() const override;

 signals:
  void filterButtonClicked(int logicalIndex, const QPoint& globalPos);
  // A band caption was dropped: band is to go in front of beforeBand, or
  // after all bands when beforeBand is -1.
  void bandMoveRequested(int band, int beforeBand);
  // A group chip was dropped on the header.
  void groupDropped(int item);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool NearSectionEdge(int x) const;
  int BandDropTarget(int x, int* dropX) const;
  void SetHovered(int section, bool onButton);
  void StartColumnDrag(QMouseEvent* event);

  std::vector<int> FBandOf;
  QSet<int> FFiltered;
  int FCurrent = -1;
  int FHovered = -1;
  bool FHoverButton = false;
  // A left press on a caption that may become a drag to the group-by box.
  int FPressedSection = -1;
  QPoint FPressPos;
  // A press the base class never saw (band row, filter button): its
  // release and moves are not passed on either.
  bool FSwallowing = false;
  // A band caption being dragged: the band, where it was pressed, and
  // while it moves, the x of the gap it would drop into.
  int FDraggedBand = -1;
  int FBandPressX = 0;
  int FBandDropX = -1;
};

}  // namespace qvlgui
