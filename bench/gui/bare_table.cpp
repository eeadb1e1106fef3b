// The yardstick for the editor's start-up: the least a Qt Widgets program
// does to show a table the size of a roster's grid (1530 rows, 69 columns,
// empty) in a window of the size the editor's main window takes. Its
// start-up time and memory are what any Qt program pays on this machine;
// bench/startup.sh compares the editor with it.
#include <QApplication>
#include <QScreen>
#include <QTableWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QTableWidget table(1530, 69);
  // The title the start-up probe waits for.
  table.setWindowTitle(QStringLiteral("Bare table"));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) table.resize(screen->availableGeometry().size() * 0.85);
  table.show();
  return QApplication::exec();
}
