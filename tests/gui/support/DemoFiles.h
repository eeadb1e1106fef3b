// Files the window tests open and check: the demo roster written to disk,
// and a file's bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include "data/SaveFile.h"
#include "support/SaveFixture.h"

namespace qvl::test {

// Writes the demo save (about 1,500 players) as dir/name; returns its path.
QString WriteDemoFile(const TempDir& dir, const char* name = "Demo.ROS", SaveFileKind kind = sfRoster);

// The whole file, or nothing when it cannot be read.
QByteArray FileBytes(const QString& path);

}  // namespace qvl::test
