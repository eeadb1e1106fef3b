#include "data/Backups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "data/Errors.h"
#include "data/FileIO.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qvl {

namespace fs = std::filesystem;

namespace {

constexpr char kAppFolder[] = "QuorvaleEditor";
constexpr char kBackupsFolder[] = "Backups";

std::string Environment(const char* name) {
#ifdef _WIN32
  // getenv would give the value in the ANSI code page, which cannot spell
  // every folder name; the wide value holds them all.
  const std::wstring wideName(name, name + std::strlen(name));
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return std::string();
    if (n < value.size()) {
      value.resize(n);
      return Utf8FromPath(fs::path(value));
    }
    value.resize(n);
  }
#else
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
#endif
}

// Whether a file can be created in folder, which may not exist yet: then
// the nearest existing parent decides.
bool FolderWritable(const fs::path& folder) {
  std::error_code ec;
  fs::path probe = folder;
  while (!probe.empty() && !fs::exists(probe, ec)) {
    if (!probe.has_parent_path() || probe.parent_path() == probe) return false;
    probe = probe.parent_path();
  }
  if (probe.empty() || !fs::is_directory(probe, ec)) return false;
#ifdef _WIN32
  // The read-only attribute of a folder does not keep files out of it, its
  // access list does (the program's folder under Program Files): only
  // creating a file tells.
  const fs::path trial = probe / PathFromUtf8(".qvl-write-test-" + std::to_string(GetCurrentProcessId()));
  const HANDLE h = CreateFileW(trial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  CloseHandle(h);
  return true;
#else
  return ::access(probe.c_str(), W_OK | X_OK) == 0;
#endif
}

fs::path UserDataFolder() {
#ifdef _WIN32
  const std::string appData = Environment("APPDATA");
  if (!appData.empty()) return PathFromUtf8(appData) / kAppFolder;
#elif defined(__APPLE__)
  const std::string home = Environment("HOME");
  if (!home.empty()) return PathFromUtf8(home) / "Library" / "Application Support" / kAppFolder;
#else
  const std::string dataHome = Environment("XDG_DATA_HOME");
  if (!dataHome.empty() && PathFromUtf8(dataHome).is_absolute()) return PathFromUtf8(dataHome) / kAppFolder;
  const std::string home = Environment("HOME");
  if (!home.empty()) return PathFromUtf8(home) / ".local" / "share" / kAppFolder;
#endif
  std::error_code ec;
  return fs::temp_directory_path(ec) / kAppFolder;
}

// FNV-1a over the full path: short, stable across runs and platforms.
uint32_t PathHash(const std::string& path) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::string FullPath(const std::string& fileName) {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(fs::absolute(PathFromUtf8(fileName), ec), ec);
  if (ec) path = fs::absolute(PathFromUtf8(fileName), ec).lexically_normal();
  return Utf8FromPath(path);
}

// "ROSTER.3f9a02c1." for ROSTER.ROS: what every copy of one full path
// starts with.
std::string CopyPrefix(const std::string& fileName) {
  const fs::path path = PathFromUtf8(fileName);
  char hash[16];
  std::snprintf(hash, sizeof hash, "%08x", PathHash(FullPath(fileName)));
  return Utf8FromPath(path.stem()) + "." + hash + ".";
}

[[noreturn]] void RaiseCopyError(const std::string& copy, const std::string& reason) {
  throw FileError(copy, reason, "Cannot write the backup copy \"" + copy + "\". " + reason);
}

// Creates path (which must not exist), writes bytes and flushes them to the
// disk. False when the name is taken.
bool WriteNewFile(const fs::path& path, std::span<const uint8_t> bytes) {
  try {
    return CreateNewFile(Utf8FromPath(path), bytes);
  } catch (const FileError& e) {
    RaiseCopyError(e.FileName(), e.Reason());
  }
}

void PruneCopies(const fs::path& folder, const std::string& prefix, const std::string& extension) {
  std::vector<fs::path> copies;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (name.size() > prefix.size() + extension.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
      copies.push_back(it->path());
  }
  if (copies.size() <= static_cast<size_t>(kBackupsKept)) return;
  // The time in the name sorts the copies of one path by age.
  std::sort(copies.begin(), copies.end());
  for (size_t i = 0; i + kBackupsKept < copies.size(); ++i) fs::remove(copies[i], ec);
}

}  // namespace

std::string DefaultBackupFolder() {
  const std::string chosen = Environment("QVL_BACKUP_FOLDER");
  if (!chosen.empty()) return chosen;
  const fs::path beside = PathFromUtf8(PathBesideExecutable({kBackupsFolder}));
  if (FolderWritable(beside)) return Utf8FromPath(beside);
  return Utf8FromPath(UserDataFolder() / kBackupsFolder);
}

std::string BackupCopyName(const std::string& fileName, std::chrono::system_clock::time_point when) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return CopyPrefix(fileName) + stamp + Utf8FromPath(PathFromUtf8(fileName).extension());
}

std::string WriteBackupCopy(const std::string& folder, const std::string& fileName, std::span<const uint8_t> bytes,
                            std::chrono::system_clock::time_point when) {
  const fs::path dir = PathFromUtf8(folder);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) RaiseCopyError(folder, ec.message());

  const std::string name = BackupCopyName(fileName, when);
  const std::string extension = Utf8FromPath(PathFromUtf8(fileName).extension());
  // Two copies within one millisecond get a counter before the extension.
  fs::path path = dir / PathFromUtf8(name);
  for (int n = 1; !WriteNewFile(path, bytes); ++n) {
    const std::string base = name.substr(0, name.size() - extension.size());
    path = dir / PathFromUtf8(base + "-" + std::to_string(n) + extension);
  }
  PruneCopies(dir, CopyPrefix(fileName), extension);
  return Utf8FromPath(path);
}

}  // namespace qvl
