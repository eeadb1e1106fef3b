/*
 * File access for the data layer. It converts between UTF-8 strings and filesystem paths, reads a
 * whole file into memory, and saves a file by writing a randomly named temporary beside it and
 * renaming that over the target. It also finds the running executable's folder. Each failure
 * raises EFileError carrying the file name and a system reason; the Windows and POSIX builds each
 * define their own WriteFileAtomically and ExecutableFolder.
 */
#include "data/QVLFileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "data/QVLErrors.h"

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
  // The bytes are taken as UTF-8 through u8string, so the resulting path does not depend on the
  // system's narrow code page.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

namespace {

[[noreturn]] void RaiseOpenError(const std::string& fileName, const std::string& reason) {
  throw EFileError(fileName, reason, "Cannot open file \"" + fileName + "\". " + reason);
}

[[noreturn]] void RaiseWriteError(const std::string& fileName, const std::string& reason) {
  throw EFileError(fileName, reason, "Cannot save file \"" + fileName + "\". " + reason);
}

std::string SystemReason(int err) { return std::generic_category().message(err); }

// A name for the temporary file beside the target that no other save picks.
std::string TemporarySibling(const fs::path& target) {
  // The generator is seeded once per process from random_device, and being static it keeps its
  // state from call to call.
  static std::mt19937_64 rng{std::random_device{}()};
  char suffix[24];
  // Only the low 48 bits are printed, as 12 hex digits; a value of 0xABCD gives
  // ".00000000abcd.tmp".
  std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
  // Built by appending: GCC 12 warns falsely about "." + string.
  std::string name(1, '.');
  // For a target named save.dat the temporary is ".save.dat." followed by the 12 digits and
  // ".tmp", placed in the target's folder.
  name += Utf8FromPath(target.filename());
  name += suffix;
  fs::path tmp = target;
  tmp.replace_filename(PathFromUtf8(name));
  return Utf8FromPath(tmp);
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
  const fs::path path = PathFromUtf8(fileName);
  std::error_code ec;
  // A directory is refused with EISDIR's message before any stream is opened; the error_code
  // overload makes a failed check return false instead of throwing.
  if (fs::is_directory(path, ec)) RaiseOpenError(fileName, SystemReason(EISDIR));
  std::ifstream in(path, std::ios::binary);
  // When errno is zero, the message of ENOENT is used.
  if (!in) RaiseOpenError(fileName, SystemReason(errno ? errno : ENOENT));
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) RaiseOpenError(fileName, SystemReason(errno ? errno : EIO));
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    RaiseOpenError(fileName, "Read error: " + SystemReason(errno ? errno : EIO));
  return bytes;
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
}  // namespace

void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes) {
  std::error_code ec;
  fs::path target = PathFromUtf8(fileName);
  // A symbolic link is resolved so that the file it points to is replaced, not the link itself.
  if (fs::is_symlink(target, ec)) target = fs::canonical(target, ec);
  const std::string tmp = TemporarySibling(target);
  const fs::path tmpPath = PathFromUtf8(tmp);
  // CREATE_NEW fails if the name is already taken, and share mode 0 keeps others from opening the
  // temporary while it is written.
  HANDLE h = CreateFileW(tmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseWriteError(fileName, WindowsReason(GetLastError()));
  size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes a 32-bit count, so data goes out in chunks of at most 1 GiB; done advances
    // by what was actually written.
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
  // This puts the contents on disk before the replace, so after it the target's data is already
  // stored.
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

std::string ExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string(".\\");
    // A result equal to the buffer size means the name was cut short, so the buffer doubles and
    // the call repeats (260, 520, 1040).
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

void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes) {
  std::error_code ec;
  fs::path target = PathFromUtf8(fileName);
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }

  // Keep the original's permission bits; a new file gets the usual 0666
  // narrowed by the umask.
  mode_t mode = 0666;
  bool keepMode = false;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    keepMode = true;
  }

  const std::string tmp = TemporarySibling(target);
  // O_EXCL makes creation fail if the name exists, and 0600 keeps the temporary private until
  // fchmod sets its final mode.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) RaiseWriteError(fileName, SystemReason(errno));

  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    RaiseWriteError(fileName, SystemReason(err));
  };

  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (keepMode) {
    if (::fchmod(fd, mode) != 0) fail(errno);
  } else {
    // umask can only be read by setting it, so it is set to 0 and restored at once; with umask 022
    // the new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) fail(errno);
  }
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    RaiseWriteError(fileName, SystemReason(err));
  }
  // rename replaces the target in one step, so a reader sees either the old file or the new one.
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    RaiseWriteError(fileName, SystemReason(err));
  }
  // Make the rename itself durable; a failure here leaves the new file in
  // place, so it is not reported as a failed save.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

std::string ExecutableFolder() {
  fs::path exe;
#if defined(__APPLE__)
  uint32_t size = 0;
  // The first call, with no buffer, only reports the size needed including the terminating null;
  // the second call fills the buffer.
  _NSGetExecutablePath(nullptr, &size);
  std::string buffer(size, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) == 0) exe = fs::path(buffer.c_str());
#else
  std::error_code ec;
  // On Linux /proc/self/exe links to the running program; if reading it fails, exe stays empty.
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
  // make_preferred turns every separator into the platform's own, so Windows gets backslashes
  // throughout.
  return Utf8FromPath(path.make_preferred());
}

}  // namespace qvl
