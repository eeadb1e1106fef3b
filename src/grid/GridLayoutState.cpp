/*
 * Converts the grid layout to and from its one-line options text and builds the built-in layout
 * from the column and band tables. BuiltIn takes its order from ItemsInBandOrder and its widths
 * from StartingWidths. FromText starts from BuiltIn and overrides only what the known parts of the
 * text name. It then rebuilds Order with CompleteOrder, which keeps the listed columns' order and
 * puts every other item in its built-in place. ItemOfKey and BandOfCaption map names back to
 * indices, giving -1 for names the tables lack, so unknown entries are skipped rather than
 * rejected.
 */
#include "grid/GridLayoutState.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace qvlgui {

namespace {

using qvl::kGridBandCount;
using qvl::kGridColumnCount;

// Upper limit for a width in the text; FromText rejects anything above it.
constexpr int kMaxWidth = 4000;
// The first part of every text; FromText refuses a text that starts with anything else.
const QString kVersion = QStringLiteral("1");

const qvl::GridColumn& ColumnOf(int item) { return qvl::GridColumns()[static_cast<size_t>(item)]; }
const qvl::GridBand& BandOf(int band) { return qvl::GridBands()[static_cast<size_t>(band)]; }

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// Items by key and bands by caption, as the text names them.
int ItemOfKey(const QString& key) {
  // Built once, on the first call, from column key to item index.
  static const QHash<QString, int> items = [] {
    QHash<QString, int> map;
    for (const qvl::GridColumn& column : qvl::GridColumns()) map.insert(Latin1(column.Name), column.Item);
    return map;
  }();
  return items.value(key, -1);
}

int BandOfCaption(const QString& caption) {
  for (const qvl::GridBand& band : qvl::GridBands())
    if (Latin1(band.Caption) == caption) return band.Index;
  return -1;
}

// The items in band order, and by place inside each band.
std::vector<int> ItemsInBandOrder() {
  // Item indices sorted by band, then by place within the band.
  std::vector<int> items(kGridColumnCount);
  for (int i = 0; i < kGridColumnCount; ++i) items[static_cast<size_t>(i)] = i;
  std::sort(items.begin(), items.end(), [](int a, int b) {
    const qvl::GridColumn& x = ColumnOf(a);
    const qvl::GridColumn& y = ColumnOf(b);
    return x.Band != y.Band ? x.Band < y.Band : x.BandPos < y.BandPos;
  });
  return items;
}

// Starting widths: the table's, except that columns left to the grid share
// what their band's width leaves over (the "Players" band's 245 pixels go
// to First and Last, the "Abilities" band's to its one column).
std::array<int, kGridColumnCount> StartingWidths() {
  // Example: a band 245 wide with no fixed columns and two shown open columns gets a share of 122,
  // and the second open column takes 245 - 122 = 123. Open columns share the band's width only
  // when the band has a width of its own and the leftover gives each one at least 24 pixels.
  // Otherwise, and for hidden open columns, each gets kGridDefaultColumnWidth.
  std::array<int, kGridColumnCount> widths{};
  for (int band = 0; band < kGridBandCount; ++band) {
    int fixed = 0;
    int open = 0;
    for (const qvl::GridColumn& column : qvl::GridColumns()) {
      if (column.Band != band || !column.Shown) continue;
      if (column.Width == qvl::kDefaultWidth)
        ++open;
      else
        fixed += column.Width;
    }
    const int bandWidth = BandOf(band).Width;
    const int share = (bandWidth != qvl::kDefaultWidth && open > 0 && bandWidth - fixed >= open * 24)
                          ? (bandWidth - fixed) / open
                          : kGridDefaultColumnWidth;
    int given = 0;
    for (const qvl::GridColumn& column : qvl::GridColumns()) {
      if (column.Band != band) continue;
      int& width = widths[static_cast<size_t>(column.Item)];
      // Columns with a width in the table keep it whether shown or not; only shown open columns
      // count toward the remainder.
      if (column.Width != qvl::kDefaultWidth) {
        width = column.Width;
      } else if (column.Shown) {
        // The last open column takes the remainder, so the band adds up.
        width = (++given == open && share != kGridDefaultColumnWidth) ? bandWidth - fixed - share * (open - 1) : share;
      } else {
        width = kGridDefaultColumnWidth;
      }
    }
  }
  return widths;
}

// listed in its order, each band's columns together: the bands in the
// order their first column comes (those fixed at the left first), inside a
// band its listed columns, then the ones the list lacks in table order.
std::vector<int> CompleteOrder(const std::vector<int>& listed) {
  // Bands are put in the order their first listed column appears, then any band the list lacks by
  // index. stable_partition then moves bands fixed at the left to the front without changing order
  // within either group.
  std::vector<int> bands;
  for (int item : listed)
    if (std::find(bands.begin(), bands.end(), ColumnOf(item).Band) == bands.end()) bands.push_back(ColumnOf(item).Band);
  for (int band = 0; band < kGridBandCount; ++band)
    if (std::find(bands.begin(), bands.end(), band) == bands.end()) bands.push_back(band);
  std::stable_partition(bands.begin(), bands.end(), [](int band) { return BandOf(band).FixedLeft; });
  const std::vector<int> builtIn = ItemsInBandOrder();
  std::vector<int> order;
  order.reserve(kGridColumnCount);
  // Within each band, the listed items come first in list order, then the rest in built-in order,
  // so each item appears exactly once.
  for (int band : bands) {
    for (int item : listed)
      if (ColumnOf(item).Band == band) order.push_back(item);
    for (int item : builtIn)
      if (ColumnOf(item).Band == band && std::find(listed.begin(), listed.end(), item) == listed.end())
        order.push_back(item);
  }
  return order;
}

}  // namespace

GridLayoutState GridLayoutState::BuiltIn() {
  GridLayoutState layout;
  layout.Order = ItemsInBandOrder();
  layout.Widths = StartingWidths();
  for (const qvl::GridColumn& column : qvl::GridColumns())
    layout.Shown[static_cast<size_t>(column.Item)] = column.Shown && column.Item != qvl::kPlayerItem;
  layout.BandShown.fill(true);
  return layout;
}

QString GridLayoutState::ToText() const {
  QStringList columns;
  // Each column is written as an optional "-" for hidden, then its key, ":" and its width, in
  // Order.
  for (int item : Order) {
    const size_t i = static_cast<size_t>(item);
    columns.append(QStringLiteral("%1%2:%3").arg(Shown[i] ? QString() : QStringLiteral("-"),
                                                 Latin1(ColumnOf(item).Name), QString::number(Widths[i])));
  }
  QStringList parts{kVersion, QStringLiteral("columns=") + columns.join(QLatin1Char(','))};
  QStringList hidden;
  for (const qvl::GridBand& band : qvl::GridBands())
    if (!BandShown[static_cast<size_t>(band.Index)]) hidden.append(Latin1(band.Caption));
  if (!hidden.isEmpty()) parts.append(QStringLiteral("hiddenbands=") + hidden.join(QLatin1Char(',')));
  // A sort item outside the table, such as -1, writes no sort part.
  if (SortItem >= 0 && SortItem < kGridColumnCount)
    parts.append(
        QStringLiteral("sort=%1:%2").arg(Latin1(ColumnOf(SortItem).Name), QLatin1String(SortDescending ? "d" : "a")));
  QString text = parts.join(QLatin1Char(';'));
  // Groups are added key by key until the next one, with its comma, would push the text past
  // kMaxTextLength; from there on every group is left out. When not even the first fits, no group
  // part is written at all.
  if (!Groups.isEmpty()) {
    QString groups = QStringLiteral(";group=");
    for (int item : Groups) {
      const QString key = Latin1(ColumnOf(item).Name);
      if (text.size() + groups.size() + key.size() + 1 > kMaxTextLength) break;
      if (!groups.endsWith(QLatin1Char('='))) groups += QLatin1Char(',');
      groups += key;
    }
    if (!groups.endsWith(QLatin1Char('='))) text += groups;
  }
  return text;
}

std::optional<GridLayoutState> GridLayoutState::FromText(const QString& text) {
  // An empty or blank text splits into one empty part, which is not the version, so it yields
  // nothing.
  const QStringList parts = text.trimmed().split(QLatin1Char(';'));
  if (parts.front() != kVersion) return std::nullopt;
  // Starts from the built-in layout, so every part the text lacks keeps its built-in value.
  GridLayoutState layout = BuiltIn();
  std::vector<int> listed;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const qsizetype equals = parts[i].indexOf(QLatin1Char('='));
    if (equals < 0) return std::nullopt;
    const QString name = parts[i].left(equals);
    // Empty values are dropped, so "columns=" with nothing after it or a trailing comma is
    // accepted.
    const QStringList values = parts[i].mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (name == QLatin1String("columns")) {
      for (const QString& value : values) {
        // The last colon separates the key from the width; the key is what lies between an
        // optional "-" and that colon.
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) return std::nullopt;
        bool ok = false;
        const int width = value.mid(colon + 1).toInt(&ok);
        // The width is checked before the key is looked up, so a bad width fails the whole text
        // even for an unknown column.
        if (!ok || width < 0 || width > kMaxWidth) return std::nullopt;
        const bool hidden = value.startsWith(QLatin1Char('-'));
        const int item = ItemOfKey(value.mid(hidden ? 1 : 0, colon - (hidden ? 1 : 0)));
        // Unknown keys and repeats are skipped; only the first mention of an item counts.
        if (item < 0 || std::find(listed.begin(), listed.end(), item) != listed.end()) continue;
        listed.push_back(item);
        layout.Widths[static_cast<size_t>(item)] = width;
        // As in BuiltIn, the player item never comes out shown.
        layout.Shown[static_cast<size_t>(item)] = !hidden && item != qvl::kPlayerItem;
      }
    } else if (name == QLatin1String("hiddenbands")) {
      for (const QString& value : values)
        if (const int band = BandOfCaption(value); band >= 0) layout.BandShown[static_cast<size_t>(band)] = false;
    } else if (name == QLatin1String("sort")) {
      if (values.size() != 1) return std::nullopt;
      const QStringList sort = values.front().split(QLatin1Char(':'));
      if (sort.size() != 2 || (sort[1] != QLatin1String("a") && sort[1] != QLatin1String("d"))) return std::nullopt;
      layout.SortItem = ItemOfKey(sort[0]);
      // An unknown sort key leaves SortItem at -1 and the order ascending.
      layout.SortDescending = layout.SortItem >= 0 && sort[1] == QLatin1String("d");
    } else if (name == QLatin1String("group")) {
      // The player item and repeated keys are never added as groups; the order given is kept,
      // outermost first.
      for (const QString& value : values)
        if (const int item = ItemOfKey(value); item >= 0 && item != qvl::kPlayerItem && !layout.Groups.contains(item))
          layout.Groups.append(item);
    }
    // Parts a later version adds are skipped.
  }
  // Listed holds every valid column named in any "columns" part, so Order covers every item even
  // when the text names none.
  layout.Order = CompleteOrder(listed);
  return layout;
}

}  // namespace qvlgui
