// The editor's persistent settings: the two option flags and the list of
// recently opened files, kept in the Windows INI file "QuorvaleOptions.ini"
// beside the program. One object holds them for the whole run: it reads the
// file when it is created, before any window exists, and the program writes
// it back once, after the last window has closed.
#pragma once

#include <QString>
#include <QStringList>

#include "data/GlobalUpdate.h"

namespace qvlgui {

class Options {
 public:
  // The options file beside the running program.
  static QString DefaultFileName();

  // Reads fileName: up to four recent files (keys "0" to "3" of section
  // "Recent", only those that still exist, in key order) and the flags of
  // section "Options". A missing or unreadable file, or one that is no
  // regular file (a FIFO, a folder), is the first run: empty list, large
  // values off, backups on.
  explicit Options(const QString& fileName = DefaultFileName());

  // Writes the file: section "Recent" is replaced by every entry of
  // RecentFiles (keys "0", "1", ...), then "LargeValues", "AutoBackup" and
  // "BackupOnOpen" are written as "1" or "0", then "LastFolder" and the
  // grid layout. Sections and keys the editor
  // does not know are kept as the file holds them at that moment. The file
  // is replaced in one step, so a failure leaves the old one whole; it
  // raises qvl::FileError naming the file and the system's reason. A name
  // that exists but is no regular file is left alone and nothing is
  // written: returns whether the file was written.
  bool Write() const;

  const QString& FileName() const { return FFileName; }

  // Full paths, index 0 the most recent. Letter case is ignored when
  // looking a path up.
  QStringList RecentFiles;
  // Attributes may go up to 127 instead of 99.
  bool LargeValues = false;
  // A copy of every save goes into the backup folder when it is opened.
  // Read from "BackupOnOpen": every file written while the box could not
  // be ticked holds "AutoBackup=0", which says nothing about the user's
  // wish; "AutoBackup" is still written for other programs that read it.
  bool AutoBackup = true;
  // The folder of the file last opened, where the Open dialog starts;
  // empty before the first file (key "LastFolder" of section "Options").
  QString LastFolder;
  // The grid's layout (visible columns, order, widths, sort, grouping) as
  // PlayerGrid writes it, one line; empty means the built-in layout (key
  // "Layout" of section "Grid", left out when empty).
  QString GridLayout;
  // The global editor opens with its preview pane shown, as it was last
  // left (key "GlobalEditorPreview", written only while set).
  bool GlobalEditorPreview = false;
  // Where the copies go; empty: qvl::DefaultBackupFolder(). Not stored.
  QString BackupFolder;

  // BackupFolder, or the default folder when it is empty.
  QString BackupFolderInUse() const;

  // The range every attribute editor allows, taken when the editor runs so
  // that a changed option applies to every editor opened afterwards.
  qvl::AttributeRange AttributeRange() const { return qvl::AttributeRangeFor(LargeValues); }
  int MaxAttributeValue() const { return AttributeRange().MaxAttributeValue; }
  int MinAttributeValue() const { return AttributeRange().MinAttributeValue; }

  // The index of path in RecentFiles, ignoring letter case, or -1.
  int IndexOfRecentFile(const QString& path) const;
  // Moves path to the front of RecentFiles: an entry that differs only in
  // letter case is removed first, so the list holds the spelling just used.
  void AddRecentFile(const QString& path);

 private:
  QString FFileName;
};

// Writes options at program end. A failure is told to the user in an error
// box that names the file and the reason; this run's changes are lost then.
// Returns whether the file was written (an options name that is no regular
// file is silently not written).
bool WriteOptionsFile(const Options& options);

}  // namespace qvlgui
