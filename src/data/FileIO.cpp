#include "data/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <csignal>
#include <random>

#include "data/Backups.h"
#include "data/Errors.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace qvl {

namespace fs = std::filesystem;

fs::path PathFromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

namespace {

// "it is not a regular file" becomes "It is not a regular file" after a
// sentence that names the file.
std::string Sentence(const std::string& reason) {
  std::string text = reason;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

[[noreturn]] void RaiseOpenError(const std::string& fileName, const std::string& reason) {
  throw FileError(fileName, reason, "Cannot open file \"" + fileName + "\". " + Sentence(reason));
}

[[noreturn]] void RaiseWriteError(const std::string& fileName, const std::string& reason) {
  throw FileError(fileName, reason, "Cannot save file \"" + fileName + "\". " + Sentence(reason));
}

std::string TooLargeReason(uint64_t size, uint64_t maxSize) {
  return "it is " + std::to_string(size) + " bytes (" + std::to_string(size >> 20) +
         " MB), more than the " + std::to_string(maxSize >> 20) + " MB a save file can be";
}

constexpr char kTemporarySuffix[] = ".tmp";
constexpr size_t kTemporaryHexDigits = 12;

// The name of a temporary file beside target: "." + its name + "." + 12 hex
// digits + ".tmp". No other save picks the same one; stale ones are
// recognised by exactly this pattern.
std::string TemporarySibling(const fs::path& target) {
  static std::mt19937_64 rng{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%012llx%s", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull),
                kTemporarySuffix);
  // Built by appending: GCC 12 warns falsely about "." + string.
  std::string name(1, '.');
  name += Utf8FromPath(target.filename());
  name += suffix;
  fs::path tmp = target;
  tmp.replace_filename(PathFromUtf8(name));
  return Utf8FromPath(tmp);
}

bool IsTemporaryOf(const std::string& candidate, const std::string& targetName) {
  const size_t prefix = 1 + targetName.size() + 1;
  if (candidate.size() != prefix + kTemporaryHexDigits + sizeof kTemporarySuffix - 1) return false;
  if (candidate[0] != '.' || candidate.compare(1, targetName.size(), targetName) != 0 ||
      candidate[prefix - 1] != '.')
    return false;
  for (size_t i = prefix; i < prefix + kTemporaryHexDigits; ++i) {
    const char c = candidate[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return candidate.compare(prefix + kTemporaryHexDigits, std::string::npos, kTemporarySuffix) == 0;
}

// Removes what saves of target killed before they could clean up left
// behind. A save takes milliseconds, so a temporary file younger than ten
// minutes may still belong to a save in progress and is left alone.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string targetName = Utf8FromPath(target.filename());
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!IsTemporaryOf(Utf8FromPath(it->path().filename()), targetName)) continue;
    std::error_code statEc;
    if (!it->is_regular_file(statEc) || statEc) continue;
    const auto written = it->last_write_time(statEc);
    if (!statEc && written < cutoff) fs::remove(it->path(), statEc);
  }
}

// A symbolic link is followed to the file it names, which is the one a save
// replaces; the link itself stays.
fs::path ResolveTarget(const std::string& fileName) {
  fs::path target = PathFromUtf8(fileName);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  return target;
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string NotRegularReason(const char* typeText) {
  return std::string("it is not a regular file (it is ") + typeText + ")";
}

std::string FolderRefusesReason(const fs::path& target, const std::string& systemReason) {
  return "the folder \"" + Utf8FromPath(FolderOf(target)) + "\" does not allow new files to be created (" +
         systemReason + "), and a save writes a new file there before it replaces the old one";
}

// A file known under several names is written in place, so that every name
// keeps showing the same file. That gives up the old-or-new guarantee of
// the rename, so the old contents go to a flushed backup copy first; the
// copy's name is returned for the message of a failed write.
std::string BackUpBeforeWritingInPlace(const std::string& fileName, const fs::path& target,
                                       const std::string& backupFolder) {
  const std::vector<uint8_t> old = ReadWholeFile(Utf8FromPath(target), UINT64_MAX);
  try {
    return WriteBackupCopy(backupFolder.empty() ? DefaultBackupFolder() : backupFolder, Utf8FromPath(target), old);
  } catch (const FileError& e) {
    RaiseWriteError(fileName, "it has several hard links, so it must be written in place, and its old contents "
                              "could not be copied first: " + e.Reason() + " (\"" + e.FileName() + "\")");
  }
}

std::string InPlaceFailureReason(const std::string& systemReason, const std::string& copy) {
  return systemReason + "; the file may be incomplete, its old contents are in \"" + copy + "\"";
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec);
  return !ec && same;
}

#ifdef _WIN32

std::string WindowsErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = buffer ? Utf8FromPath(fs::path(buffer)) : "Error " + std::to_string(error);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

namespace {

// The game keeps its save open while it runs, without letting others write
// it; the system's own words for that ("The process cannot access the file
// because it is being used by another process.") do not say what to do.
bool InUse(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

std::string ReasonFor(DWORD err, const char* refused) {
  if (InUse(err))
    return std::string("it is open in another program, which does not let it be ") + refused +
           " (close the game or the program that has it open)";
  return WindowsErrorText(err);
}

std::string ReadReason(DWORD err) { return ReasonFor(err, "read"); }
std::string WriteReason(DWORD err) { return ReasonFor(err, "changed"); }

const char* HandleTypeText(DWORD type) {
  if (type == FILE_TYPE_CHAR) return "a character device";
  if (type == FILE_TYPE_PIPE) return "a FIFO";
  return "a special file";
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE h = INVALID_HANDLE_VALUE) : FHandle(h) {}
  ~FileHandle() { Reset(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
  // Closes and reports CloseHandle's error (0 when it succeeded).
  DWORD Close() {
    if (!Valid()) return 0;
    const BOOL ok = CloseHandle(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
    return ok ? 0 : GetLastError();
  }
  void Reset() {
    if (Valid()) CloseHandle(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE FHandle;
};

// 0 when every byte was written, else the error of the failure.
DWORD WriteAll(HANDLE h, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    done += written;
  }
  return 0;
}

// The temporary file of a save in progress, for the console control handler
// (Ctrl+C, closing the console), which runs on a thread of its own: a fixed
// buffer, like the signal handler's elsewhere.
wchar_t gPendingTemporary[32768];
volatile LONG gHasPendingTemporary = 0;

void SetPendingTemporary(const std::wstring& path) {
  if (path.size() >= std::size(gPendingTemporary)) return;
  gHasPendingTemporary = 0;
  std::wmemcpy(gPendingTemporary, path.c_str(), path.size() + 1);
  gHasPendingTemporary = 1;
}

void ClearPendingTemporary() { gHasPendingTemporary = 0; }

BOOL WINAPI RemovePendingTemporary(DWORD) {
  if (gHasPendingTemporary) DeleteFileW(gPendingTemporary);
  return FALSE;  // the default handler then ends the process
}

// Writes into an existing name that is a device (NUL, CON) or a pipe and
// leaves it what it was, as on other systems.
void WriteIntoSpecialFile(const std::string& fileName, const fs::path& target, DWORD type,
                          std::span<const uint8_t> bytes) {
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE)
    RaiseWriteError(fileName, NotRegularReason(HandleTypeText(type)));
  FileHandle h(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) RaiseWriteError(fileName, WriteReason(GetLastError()));
  if (const DWORD err = WriteAll(h.Get(), bytes)) RaiseWriteError(fileName, WindowsErrorText(err));
  if (const DWORD err = h.Close()) RaiseWriteError(fileName, WindowsErrorText(err));
}

void WriteInPlace(const std::string& fileName, const fs::path& target, std::span<const uint8_t> bytes,
                  const std::string& backupFolder) {
  const std::string copy = BackUpBeforeWritingInPlace(fileName, target, backupFolder);
  FileHandle h(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) RaiseWriteError(fileName, WriteReason(GetLastError()));
  const auto fail = [&](DWORD err) { RaiseWriteError(fileName, InPlaceFailureReason(WindowsErrorText(err), copy)); };
  if (const DWORD err = WriteAll(h.Get(), bytes)) fail(err);
  if (!SetEndOfFile(h.Get()) || !FlushFileBuffers(h.Get())) fail(GetLastError());
  if (const DWORD err = h.Close()) fail(err);
}

// Writes bytes to a new temporary file beside target and renames it over
// target. MoveFileExW with MOVEFILE_REPLACE_EXISTING is one rename, which
// either happens or leaves target as it was; ReplaceFileW is not: it can
// fail half-way with the original moved away (ERROR_UNABLE_TO_MOVE_REPLACEMENT).
// What ReplaceFileW would carry over that matters here, the hidden, system
// and archive attributes, the new file gets from the start.
void ReplaceThroughTemporary(const std::string& fileName, const fs::path& target, std::span<const uint8_t> bytes,
                             const BY_HANDLE_FILE_INFORMATION* existing) {
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD kept = existing ? existing->dwFileAttributes & kKept : 0;
  const fs::path tmp = PathFromUtf8(TemporarySibling(target));
  SetPendingTemporary(tmp.wstring());
  FileHandle h(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kept ? kept : FILE_ATTRIBUTE_NORMAL,
                           nullptr));
  if (!h.Valid()) {
    const DWORD err = GetLastError();
    ClearPendingTemporary();
    if (err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT)
      RaiseWriteError(fileName, FolderRefusesReason(target, WindowsErrorText(err)));
    RaiseWriteError(fileName, WindowsErrorText(err));
  }
  const auto fail = [&](DWORD err) {
    h.Reset();
    DeleteFileW(tmp.c_str());
    ClearPendingTemporary();
    RaiseWriteError(fileName, WriteReason(err));
  };
  if (const DWORD err = WriteAll(h.Get(), bytes)) fail(err);
  if (!FlushFileBuffers(h.Get())) fail(GetLastError());
  if (const DWORD err = h.Close()) fail(err);
  if (!MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The file could be opened for writing and deleting a moment ago, so a
    // refusal now means a program holds it open, even one that shares it:
    // Windows renames nothing over an open file.
    const DWORD err = GetLastError();
    fail(err == ERROR_ACCESS_DENIED && existing ? ERROR_SHARING_VIOLATION : err);
  }
  ClearPendingTemporary();
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t maxSize) {
  const fs::path path = PathFromUtf8(fileName);
  // Backup semantics: a folder opens too, and is refused by name below.
  FileHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.Valid()) RaiseOpenError(fileName, ReadReason(GetLastError()));
  const DWORD type = GetFileType(h.Get());
  if (type != FILE_TYPE_DISK) RaiseOpenError(fileName, NotRegularReason(HandleTypeText(type)));
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h.Get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    RaiseOpenError(fileName, NotRegularReason("a folder"));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h.Get(), &size)) RaiseOpenError(fileName, WindowsErrorText(GetLastError()));
  if (static_cast<uint64_t>(size.QuadPart) > maxSize)
    RaiseOpenError(fileName, TooLargeReason(static_cast<uint64_t>(size.QuadPart), maxSize));
  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!ReadFile(h.Get(), bytes.data() + done, chunk, &got, nullptr))
      RaiseOpenError(fileName, "Read error: " + ReadReason(GetLastError()));
    if (got == 0) break;  // the file shrank meanwhile
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes,
                         const std::string& backupFolder) {
  const fs::path target = ResolveTarget(fileName);

  // A handle without access to the contents shows what the name holds and
  // passes whatever sharing the program that has it open allows.
  BY_HANDLE_FILE_INFORMATION info{};
  FileHandle probe(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const bool exists = probe.Valid();
  if (!exists) {
    const DWORD err = GetLastError();
    // A missing folder is reported when the temporary file cannot be made.
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) RaiseWriteError(fileName, WriteReason(err));
  } else {
    const DWORD type = GetFileType(probe.Get());
    if (type != FILE_TYPE_DISK) {
      probe.Reset();
      return WriteIntoSpecialFile(fileName, target, type, bytes);
    }
    if (!GetFileInformationByHandle(probe.Get(), &info)) RaiseWriteError(fileName, WindowsErrorText(GetLastError()));
    probe.Reset();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RaiseWriteError(fileName, NotRegularReason("a folder"));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) RaiseWriteError(fileName, "it is read-only");
    // The rename at the end needs the file free of other programs; finding
    // out now keeps a running game from costing a written temporary file,
    // and names the cause. A file the user may not change is read-only to
    // them, as it is elsewhere.
    FileHandle check(CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!check.Valid()) {
      const DWORD err = GetLastError();
      RaiseWriteError(fileName, err == ERROR_ACCESS_DENIED ? std::string("it is read-only") : WriteReason(err));
    }
  }

  RemoveStaleTemporaries(target);
  if (exists && info.nNumberOfLinks > 1) return WriteInPlace(fileName, target, bytes, backupFolder);
  ReplaceThroughTemporary(fileName, target, bytes, exists ? &info : nullptr);
}

bool CreateNewFile(const std::string& fileName, std::span<const uint8_t> bytes) {
  const fs::path path = PathFromUtf8(fileName);
  FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_EXISTS) return false;
    RaiseWriteError(fileName, WriteReason(err));
  }
  DWORD err = WriteAll(h.Get(), bytes);
  if (!err && !FlushFileBuffers(h.Get())) err = GetLastError();
  if (const DWORD closeErr = h.Close(); !err) err = closeErr;
  if (err) {
    DeleteFileW(path.c_str());
    RaiseWriteError(fileName, WindowsErrorText(err));
  }
  return true;
}

void InstallSaveSignalHandlers() { SetConsoleCtrlHandler(RemovePendingTemporary, TRUE); }

std::string ExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string(".\\");
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return Utf8FromPath(fs::path(buffer).parent_path()) + "\\";
}
#else

namespace {

std::string SystemReason(int err) { return std::generic_category().message(err); }

// The named temporary file of the save in progress, for the signal handler:
// a fixed buffer, since a handler may not allocate. Saves run one at a
// time on the thread that asked for them.
char gPendingTemporary[4096];
volatile sig_atomic_t gHasPendingTemporary = 0;

void SetPendingTemporary(const std::string& path) {
  if (path.size() >= sizeof gPendingTemporary) return;
  gHasPendingTemporary = 0;
  std::memcpy(gPendingTemporary, path.c_str(), path.size() + 1);
  gHasPendingTemporary = 1;
}

void ClearPendingTemporary() { gHasPendingTemporary = 0; }

extern "C" void RemovePendingTemporaryAndExit(int sig) {
  if (gHasPendingTemporary) ::unlink(gPendingTemporary);
  // End the way the signal would have ended the process.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : FFd(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return FFd; }
  // Closes and reports close's error (0 when it succeeded).
  int Close() {
    if (FFd < 0) return 0;
    const int result = ::close(FFd);
    FFd = -1;
    return result == 0 ? 0 : errno;
  }
  void Reset(int fd = -1) {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
  }

 private:
  int FFd;
};

// 0 when every byte was written, else the errno of the failure.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

const char* FileTypeText(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

std::string NotRegularReason(mode_t mode) { return NotRegularReason(FileTypeText(mode)); }

// Writes into an existing name that is not a regular file and leaves it
// what it was: output to /dev/null, /dev/stdout or a reading process is
// wanted; replacing a device or a FIFO with a regular file never is.
void WriteIntoSpecialFile(const std::string& fileName, const fs::path& target, mode_t mode,
                          std::span<const uint8_t> bytes) {
  if (!S_ISCHR(mode) && !S_ISFIFO(mode)) RaiseWriteError(fileName, NotRegularReason(mode));
  // Without O_NONBLOCK, opening a FIFO nobody reads would wait forever;
  // with it, the open fails with ENXIO instead.
  FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENXIO && S_ISFIFO(mode)) RaiseWriteError(fileName, "it is a FIFO that no program is reading");
    RaiseWriteError(fileName, SystemReason(errno));
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) RaiseWriteError(fileName, SystemReason(errno));
  if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) RaiseWriteError(fileName, NotRegularReason(st.st_mode));
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  if (const int err = WriteAll(fd.Get(), bytes)) RaiseWriteError(fileName, SystemReason(err));
  if (const int err = fd.Close()) RaiseWriteError(fileName, SystemReason(err));
}

void WriteInPlace(const std::string& fileName, const fs::path& target, std::span<const uint8_t> bytes,
                  const std::string& backupFolder) {
  const std::string copy = BackUpBeforeWritingInPlace(fileName, target, backupFolder);
  FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  const auto fail = [&](int err) { RaiseWriteError(fileName, InPlaceFailureReason(SystemReason(err), copy)); };
  if (fd.Get() < 0) RaiseWriteError(fileName, SystemReason(errno));
  if (const int err = WriteAll(fd.Get(), bytes)) fail(err);
  if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) fail(errno);
  if (::fsync(fd.Get()) != 0) fail(errno);
  if (const int err = fd.Close()) fail(err);
}

// The temporary file a save writes: unnamed where the system offers one,
// so that a save killed at any moment leaves nothing behind.
struct Temporary {
  FileDescriptor Fd;
  std::string Name;  // empty while the file has no name
};

[[noreturn]] void RaiseFolderError(const std::string& fileName, const fs::path& target, int err) {
  if (err == EACCES || err == EPERM || err == EROFS)
    RaiseWriteError(fileName, FolderRefusesReason(target, SystemReason(err)));
  RaiseWriteError(fileName, SystemReason(err));
}

void CreateTemporary(const std::string& fileName, const fs::path& target, Temporary& tmp, bool allowUnnamed) {
#ifdef O_TMPFILE
  if (allowUnnamed) {
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      tmp.Fd.Reset(fd);
      return;
    }
    // Filesystems without unnamed files fall back to a named one; a folder
    // that refuses new files is reported the same way either way.
    if (errno == EACCES || errno == EPERM || errno == EROFS) RaiseFolderError(fileName, target, errno);
  }
#else
  (void)allowUnnamed;
#endif
  tmp.Name = TemporarySibling(target);
  SetPendingTemporary(tmp.Name);
  const int fd = ::open(tmp.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int err = errno;
    ClearPendingTemporary();
    RaiseFolderError(fileName, target, err);
  }
  tmp.Fd.Reset(fd);
}

// Gives an unnamed temporary file a name beside target. False when the
// system cannot (no /proc); the caller then writes a named one instead.
bool NameTemporary(const fs::path& target, Temporary& tmp) {
  if (!tmp.Name.empty()) return true;
  const std::string name = TemporarySibling(target);
  const std::string procPath = "/proc/self/fd/" + std::to_string(tmp.Fd.Get());
  SetPendingTemporary(name);
  if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    ClearPendingTemporary();
    return false;
  }
  tmp.Name = name;
  return true;
}

void RemoveTemporary(Temporary& tmp) {
  tmp.Fd.Reset();
  if (!tmp.Name.empty()) ::unlink(tmp.Name.c_str());
  ClearPendingTemporary();
}

// Writes bytes through a temporary file and renames it over target. False
// when an unnamed temporary file could not be given a name; nothing was
// changed then.
bool ReplaceThroughTemporary(const std::string& fileName, const fs::path& target, std::span<const uint8_t> bytes,
                             const struct stat* existing, bool allowUnnamed) {
  Temporary tmp;
  CreateTemporary(fileName, target, tmp, allowUnnamed);
  const auto fail = [&](int err) {
    RemoveTemporary(tmp);
    RaiseWriteError(fileName, SystemReason(err));
  };

  if (const int err = WriteAll(tmp.Fd.Get(), bytes)) fail(err);
  if (existing) {
    // Keep owner and group where the process may set them (root may; a
    // user may still hand the file to another of their groups), then the
    // mode, which a change of owner may have cut.
    if (::fchown(tmp.Fd.Get(), existing->st_uid, existing->st_gid) != 0)
      (void)::fchown(tmp.Fd.Get(), static_cast<uid_t>(-1), existing->st_gid);
    if (::fchmod(tmp.Fd.Get(), existing->st_mode & 07777) != 0) fail(errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(tmp.Fd.Get(), 0666 & ~mask) != 0) fail(errno);
  }
  if (::fsync(tmp.Fd.Get()) != 0) fail(errno);
  if (!NameTemporary(target, tmp)) {
    tmp.Fd.Reset();
    return false;
  }
  if (const int err = tmp.Fd.Close()) fail(err);
  if (::rename(tmp.Name.c_str(), target.c_str()) != 0) fail(errno);
  ClearPendingTemporary();

  // Make the rename itself durable; a failure here leaves the new file in
  // place, so it is not reported as a failed save.
  const int dirFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t maxSize) {
  const fs::path path = PathFromUtf8(fileName);
  // O_NONBLOCK: opening a FIFO must not wait for a writer that never comes.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) RaiseOpenError(fileName, SystemReason(errno));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) RaiseOpenError(fileName, SystemReason(errno));
  if (!S_ISREG(st.st_mode)) RaiseOpenError(fileName, NotRegularReason(st.st_mode));
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > maxSize) RaiseOpenError(fileName, TooLargeReason(size, maxSize));

  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseOpenError(fileName, "Read error: " + SystemReason(errno));
    }
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes,
                         const std::string& backupFolder) {
  const fs::path target = ResolveTarget(fileName);

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) RaiseWriteError(fileName, SystemReason(errno));
  if (exists) {
    if (!S_ISREG(st.st_mode)) return WriteIntoSpecialFile(fileName, target, st.st_mode, bytes);
    // The file's own write permission counts for everyone: root could
    // replace a read-only file, but its owner marked it so on purpose.
    if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      const int err = (st.st_mode & 0222) == 0 ? EACCES : errno;
      RaiseWriteError(fileName, err == EROFS ? "it is read-only (" + SystemReason(err) + ")" : "it is read-only");
    }
  }

  RemoveStaleTemporaries(target);
  if (exists && st.st_nlink > 1) return WriteInPlace(fileName, target, bytes, backupFolder);
  if (!ReplaceThroughTemporary(fileName, target, bytes, exists ? &st : nullptr, true))
    ReplaceThroughTemporary(fileName, target, bytes, exists ? &st : nullptr, false);
}

bool CreateNewFile(const std::string& fileName, std::span<const uint8_t> bytes) {
  const fs::path path = PathFromUtf8(fileName);
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.Get() < 0) {
    if (errno == EEXIST) return false;
    RaiseWriteError(fileName, SystemReason(errno));
  }
  int err = WriteAll(fd.Get(), bytes);
  if (!err && ::fsync(fd.Get()) != 0) err = errno;
  if (const int closeErr = fd.Close(); !err) err = closeErr;
  if (err) {
    ::unlink(path.c_str());
    RaiseWriteError(fileName, SystemReason(err));
  }
  return true;
}

void InstallSaveSignalHandlers() {
  // A write beyond the file-size limit then fails with EFBIG, which names
  // the file like any other failed write.
  ::signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemovePendingTemporaryAndExit;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

std::string ExecutableFolder() {
  fs::path exe;
#if defined(__APPLE__)
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string buffer(size, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) == 0) exe = fs::path(buffer.c_str());
#else
  std::error_code ec;
  exe = fs::read_symlink("/proc/self/exe", ec);
#endif
  if (exe.empty()) return std::string("./");
  std::error_code ec2;
  const fs::path resolved = fs::weakly_canonical(exe, ec2);
  if (!ec2) exe = resolved;
  return Utf8FromPath(exe.parent_path()) + "/";
}

#endif

std::string PathBesideExecutable(std::initializer_list<std::string> parts) {
  fs::path path = PathFromUtf8(ExecutableFolder());
  for (const std::string& part : parts) path /= PathFromUtf8(part);
  return Utf8FromPath(path.make_preferred());
}

}  // namespace qvl
