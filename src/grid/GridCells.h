// How the grid orders and shows the stored value of a cell; the models
// sort, filter and group by these two alone.
#pragma once

#include <QString>

#include "data/GridColumns.h"

namespace qvlgui {

// Orders two stored values of one column: integers by number, texts
// case-insensitively (ties broken by the exact bytes, so that equal texts
// always sit next to each other). Negative, zero or positive.
int CompareCellValues(const qvl::CellContent& a, const qvl::CellContent& b);

// The text of a stored value as the grid shows it: CellText through the
// column's rule. Texts from the save are single bytes, read as Latin-1 so
// that no name can turn into replacement characters.
QString CellDisplayText(int item, const qvl::CellContent& value);

}  // namespace qvlgui
