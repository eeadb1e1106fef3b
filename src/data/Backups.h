// Backup copies of save files: a copy of each save as it was opened (the
// editor's Auto-Backup) and of a file's old contents before it is written in
// place. Copies live in one folder, named after the file, a short hash of
// its full path and the moment they were made, so that two ROSTER.ROS in
// different folders never evict each other's copies.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace qvl {

// How many copies of one full path the backup folder keeps; older ones are
// removed when a new one is made.
inline constexpr int kBackupsKept = 20;

// The backup folder: the environment variable QVL_BACKUP_FOLDER when set;
// else "Backups" beside the program when that folder exists and is
// writable or can be created there; else "Backups" in the user's
// application data folder (%APPDATA%\QuorvaleEditor on Windows,
// ~/Library/Application Support/QuorvaleEditor on macOS,
// $XDG_DATA_HOME/QuorvaleEditor or ~/.local/share/QuorvaleEditor elsewhere).
// The folder is not created here.
std::string DefaultBackupFolder();

// The name a copy of fileName made at `when` gets:
// "<stem>.<8 hex digits of the full path's hash>.<yyyymmdd-hhmmss-mmm><extension>",
// in UTC, so that the names of one path sort by age:
// "ROSTER.3f9a02c1.20261213-035233-123.ROS".
std::string BackupCopyName(const std::string& fileName, std::chrono::system_clock::time_point when);

// Writes bytes (the contents of fileName) as a new copy into folder,
// creating the folder when needed, flushes it to the disk and removes all
// but the newest kBackupsKept copies of fileName's full path. Returns the
// copy's path. Raises FileError naming the copy when it cannot be written;
// a copy that cannot be pruned is left alone.
std::string WriteBackupCopy(const std::string& folder, const std::string& fileName, std::span<const uint8_t> bytes,
                            std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace qvl
