// File access for the core: whole-file reads, atomic replacement, and the
// folder of the running program. Paths are UTF-8 strings throughout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace qvl {

// The path for a UTF-8 string, and back.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The largest file the loaders read. Real saves are under 1 MB; the cap
// keeps a huge file that is no save from being read whole (and from
// exhausting memory) only to be refused afterwards.
inline constexpr uint64_t kMaxReadSize = 64ull << 20;

// Reads the whole file into memory and closes it again. The file is opened
// without blocking and anything but a regular file (a FIFO, a device, a
// folder) is refused with "... is not a regular file"; so is a file larger
// than maxSize, naming its size, before a byte of it is read. Raises
// FileError naming the file and the reason; on Windows a file that another
// program holds open without letting others read it (the game) is named as
// the reason.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t maxSize = kMaxReadSize);

// Whether both names lead to one existing file (the same device and inode,
// or the same volume and file index on Windows): a symbolic link, a hard
// link and "sub/../x" all count. False when either does not exist.
bool SameFile(const std::string& a, const std::string& b);

// Replaces fileName with bytes so that a reader sees either the old file or
// the new one, never a mix: the bytes go to a temporary file in the same
// folder (unnamed where the system offers that), are flushed to the disk,
// and the temporary file is then renamed over the original. On any failure
// the original is left untouched, no temporary file stays behind and
// FileError names the file and the reason. On Windows the rename is
// MoveFileExW replacing the file, and the new file takes over the hidden,
// system and archive attributes.
//
// - A symbolic link keeps pointing at the file it named, which is the one
//   replaced. The file keeps its mode, and its owner and group where the
//   process may set them.
// - A file without write permission is refused as "read-only", whoever runs
//   this (root included), and so is one with the Windows read-only
//   attribute; a folder that does not let the temporary file be created is
//   named as the cause.
// - On Windows, a file another program holds open (the game while it runs)
//   is refused with that reason before anything is written, and so is a
//   rename that the program's open handle makes fail.
// - A file with several hard links stays one file under all its names: it
//   is written in place, after a complete copy of its old contents has been
//   flushed into backupFolder (DefaultBackupFolder() when empty); a failed
//   in-place write names that copy.
// - An existing name that is not a regular file is never replaced: a
//   character device, or a FIFO that has a reader, is written into
//   (/dev/null, /dev/stdout, a shell's process substitution; NUL or a pipe
//   on Windows); anything else (a FIFO without a reader, a folder, a socket,
//   a block device) is refused.
// - Temporary files of this naming pattern older than ten minutes that an
//   earlier, killed save left beside fileName are removed.
void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes,
                         const std::string& backupFolder = {});

// Creates fileName, which must not exist yet, writes bytes and flushes them
// to the disk. Returns false, writing nothing, when the name is taken; any
// other failure removes what was written and raises FileError naming the
// file and the reason.
bool CreateNewFile(const std::string& fileName, std::span<const uint8_t> bytes);

// Prepares the process for writing files safely, once, early in main: a
// write beyond the file-size limit then fails with an error instead of
// killing the process (SIGXFSZ), and SIGINT, SIGTERM and SIGHUP remove the
// named temporary file of a save in progress before the process ends as
// the signal would have ended it. On Windows, Ctrl+C, Ctrl+Break and
// closing the console do the same.
void InstallSaveSignalHandlers();

// The folder that holds the running executable, found through the operating
// system (not the current directory), with a trailing separator.
std::string ExecutableFolder();

// The path of a file beside the running executable: its folder followed by
// the given parts, joined with the system's separator.
std::string PathBesideExecutable(std::initializer_list<std::string> parts);

#ifdef _WIN32
// The system's own sentence for a Windows error code (GetLastError()),
// without the line break it ends with.
std::string WindowsErrorText(unsigned long error);
#endif

}  // namespace qvl
