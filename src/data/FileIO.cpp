#include "data/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <chrono>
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

std::string SystemReason(int err) { return std::generic_category().message(err); }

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

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec);
  return !ec && same;
}

#ifdef _WIN32

namespace {
std::string WindowsReason(DWORD err) {
  wchar_t* buffer = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, err, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = buffer ? Utf8FromPath(fs::path(buffer)) : "Error " + std::to_string(err);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// The name of the temporary file of a save in progress; console control
// events remove it (see InstallSaveSignalHandlers).
std::wstring gPendingTemporary;

BOOL WINAPI RemovePendingTemporary(DWORD) {
  if (!gPendingTemporary.empty()) DeleteFileW(gPendingTemporary.c_str());
  return FALSE;
}
}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t maxSize) {
  const fs::path path = PathFromUtf8(fileName);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseOpenError(fileName, WindowsReason(GetLastError()));
  struct Closer {
    HANDLE H;
    ~Closer() { CloseHandle(H); }
  } closer{h};
  if (GetFileType(h) != FILE_TYPE_DISK) RaiseOpenError(fileName, "it is not a regular file");
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    RaiseOpenError(fileName, "it is not a regular file (it is a folder)");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) RaiseOpenError(fileName, WindowsReason(GetLastError()));
  if (static_cast<uint64_t>(size.QuadPart) > maxSize)
    RaiseOpenError(fileName, TooLargeReason(static_cast<uint64_t>(size.QuadPart), maxSize));
  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!ReadFile(h, bytes.data() + done, chunk, &got, nullptr))
      RaiseOpenError(fileName, "Read error: " + WindowsReason(GetLastError()));
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes, const std::string&) {
  std::error_code ec;
  const fs::path target = ResolveTarget(fileName);
  RemoveStaleTemporaries(target);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) RaiseWriteError(fileName, "it is not a regular file (it is a folder)");
    if (attributes & FILE_ATTRIBUTE_READONLY) RaiseWriteError(fileName, "it is read-only");
  }
  const std::string tmp = TemporarySibling(target);
  const fs::path tmpPath = PathFromUtf8(tmp);
  gPendingTemporary = tmpPath.wstring();
  struct Forget {
    ~Forget() { gPendingTemporary.clear(); }
  } forget;
  HANDLE h = CreateFileW(tmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (err == ERROR_ACCESS_DENIED)
      RaiseWriteError(fileName, "the folder \"" + Utf8FromPath(FolderOf(target)) +
                                    "\" does not allow new files to be created (" + WindowsReason(err) + ")");
    RaiseWriteError(fileName, WindowsReason(err));
  }
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) {
      const DWORD err = GetLastError();
      CloseHandle(h);
      DeleteFileW(tmpPath.c_str());
      RaiseWriteError(fileName, WindowsReason(err));
    }
    done += written;
  }
  if (!FlushFileBuffers(h)) {
    const DWORD err = GetLastError();
    CloseHandle(h);
    DeleteFileW(tmpPath.c_str());
    RaiseWriteError(fileName, WindowsReason(err));
  }
  CloseHandle(h);
  // ReplaceFileW keeps the original's attributes and security descriptor;
  // for a file that does not exist yet a plain move is enough.
  BOOL ok = fs::exists(target, ec)
                ? ReplaceFileW(target.c_str(), tmpPath.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                : MoveFileExW(tmpPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    const DWORD err = GetLastError();
    DeleteFileW(tmpPath.c_str());
    RaiseWriteError(fileName, WindowsReason(err));
  }
}

bool CreateNewFile(const std::string& fileName, std::span<const uint8_t> bytes) {
  const fs::path path = PathFromUtf8(fileName);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_EXISTS) return false;
    RaiseWriteError(fileName, WindowsReason(err));
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) != 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(h);
  const DWORD err = GetLastError();
  CloseHandle(h);
  if (!ok) {
    DeleteFileW(path.c_str());
    RaiseWriteError(fileName, WindowsReason(err));
  }
  return true;
}

void InstallSaveSignalHandlers() { SetConsoleCtrlHandler(RemovePendingTemporary, TRUE); }

std::string ExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string(".\\");
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  fs::path folder = fs::path(buffer).parent_path();
  return Utf8FromPath(folder) + "\\";
}

#else

namespace {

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

std::string NotRegularReason(mode_t mode) {
  return std::string("it is not a regular file (it is ") + FileTypeText(mode) + ")";
}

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

// A file known under several names is written in place, so that every name
// keeps showing the same file. That gives up the old-or-new guarantee of
// the rename, so the old contents go to a flushed backup copy first.
void WriteInPlace(const std::string& fileName, const fs::path& target, std::span<const uint8_t> bytes,
                  const std::string& backupFolder) {
  const std::vector<uint8_t> old = ReadWholeFile(Utf8FromPath(target), UINT64_MAX);
  std::string copy;
  try {
    copy = WriteBackupCopy(backupFolder.empty() ? DefaultBackupFolder() : backupFolder, Utf8FromPath(target), old);
  } catch (const FileError& e) {
    RaiseWriteError(fileName, "it has several hard links, so it must be written in place, and its old contents "
                              "could not be copied first: " + e.Reason() + " (\"" + e.FileName() + "\")");
  }
  FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  const auto fail = [&](int err) {
    RaiseWriteError(fileName, SystemReason(err) + "; the file may be incomplete, its old contents are in \"" +
                                  copy + "\"");
  };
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
    RaiseWriteError(fileName, "the folder \"" + Utf8FromPath(FolderOf(target)) +
                                  "\" does not allow new files to be created (" + SystemReason(err) +
                                  "), and a save writes a new file there before it replaces the old one");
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
