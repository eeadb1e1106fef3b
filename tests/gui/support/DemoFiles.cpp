/*
 * Writes a generated demo save into a test folder and reads any file back whole, so tests can
 * compare what the editor wrote with what it loaded.
 */
#include "support/DemoFiles.h"

#include <QFile>

#include "data/DemoSave.h"

namespace qvl::test {

QString WriteDemoFile(const TempDir& dir, const char* name, SaveFileKind kind) {
  const auto bytes = MakeDemoSave(kind);
  QFile f(QString::fromStdString((dir / name).string()));
  f.open(QIODevice::WriteOnly);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return f.fileName();
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace qvl::test
