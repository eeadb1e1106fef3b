/*
 * Reads the program's version and describes the running system for the about box. On Windows
 * GetFileVersion asks the version resource; elsewhere it maps the executable and searches it for
 * the block that MakeVersionBlock builds, so the two must agree on the layout: marker, four 16-bit
 * parts low byte first, then the same eight bytes inverted. The operating-system and memory
 * functions each fill their structure from the platform's own calls and leave fields at their
 * defaults when a call fails.
 */
#include "util/SystemInfo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/sysinfo.h>
#endif
#ifdef __APPLE__
#include <sys/sysctl.h>
#endif

namespace util {

namespace {

// The one error every failing path of GetFileVersion raises, so callers see the same message
// whatever went wrong.
[[noreturn]] void NoVersion(const std::string& fileName) {
  throw std::runtime_error("Can't get file version information for " + fileName);
}

// The marker is assembled at run time so that the searching code does not
// carry a second copy of it that the search could find.
std::string VersionMarker() {
  const char shifted[] = "\x80WFL.WFSTJPO.CML";
  std::string marker;
  // Each stored byte is lowered by one; the limit leaves out the array's terminating NUL.
  for (size_t i = 0; i + 1 < sizeof shifted; ++i) marker.push_back(static_cast<char>(shifted[i] - 1));
  return marker;
}

}  // namespace

std::string MakeVersionBlock(const FileVersion& v) {
  std::string block = VersionMarker();
  // Only the low 16 bits of each part are kept, so a part of 65536 embeds as 0.
  const int parts[4] = {v.Major, v.Minor, v.Release, v.Build};
  for (int p : parts) {
    block.push_back(static_cast<char>(p & 0xFF));
    block.push_back(static_cast<char>((p >> 8) & 0xFF));
  }
  // The inverted copy lets the reader tell a real block from marker bytes that merely happen to
  // appear elsewhere in the file.
  for (int p : parts) {
    block.push_back(static_cast<char>(~p & 0xFF));
    block.push_back(static_cast<char>((~p >> 8) & 0xFF));
  }
  return block;
}

#ifdef _WIN32

FileVersion GetFileVersion(const std::string& fileName) {
  const int wideLen = MultiByteToWideChar(CP_UTF8, 0, fileName.c_str(), -1, nullptr, 0);
  // At least one character, so the buffer is never empty even when the conversion reports zero
  // length; wideLen counts the terminator.
  std::wstring wide(static_cast<size_t>(std::max(wideLen, 1)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, fileName.c_str(), -1, wide.data(), wideLen);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &handle);
  if (size == 0) NoVersion(fileName);
  std::vector<unsigned char> buffer(size);
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, buffer.data())) NoVersion(fileName);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  // The root block "\\" yields the fixed file information; the high and low words of its MS and LS
  // fields are the four parts in order.
  if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info) NoVersion(fileName);
  return {static_cast<int>(HIWORD(info->dwFileVersionMS)), static_cast<int>(LOWORD(info->dwFileVersionMS)),
          static_cast<int>(HIWORD(info->dwFileVersionLS)), static_cast<int>(LOWORD(info->dwFileVersionLS))};
}

#else

namespace {

// Maps a file for reading and unmaps it again: the version is looked up in
// the program's own executable at every start, and the pages of a file the
// system has just loaded cost nothing to map, where reading copies them.
class MappedFile {
 public:
  explicit MappedFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat info {};
    // Only a regular, non-empty file is mapped; otherwise Data stays null and the caller raises
    // its error.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      void* data = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) {
        FData = static_cast<const unsigned char*>(data);
        FSize = static_cast<size_t>(info.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (FData) ::munmap(const_cast<unsigned char*>(FData), FSize);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  const unsigned char* FData = nullptr;
  size_t FSize = 0;
};

}  // namespace

FileVersion GetFileVersion(const std::string& fileName) {
  // Executables with debug information run to tens of megabytes and the
  // main window asks at every start: mapped, not copied, and searched with
  // the C library's fast search.
  const MappedFile file(fileName);
  if (!file.Data()) NoVersion(fileName);
  const std::string marker = VersionMarker();
  const unsigned char* const end = file.Data() + file.Size();
  // After a match whose inverted copy does not check out, the search resumes one byte past that
  // match's start.
  for (const unsigned char* it = file.Data();; ++it) {
    it = static_cast<const unsigned char*>(::memmem(it, static_cast<size_t>(end - it), marker.data(), marker.size()));
    if (!it) break;
    const unsigned char* const at = it + marker.size();
    // A marker too near the end to carry sixteen bytes ends the search.
    if (end - at < 16) break;
    int parts[4];
    bool valid = true;
    for (int i = 0; i < 4; ++i) {
      // For part i the value bytes sit at 2i and 2i+1 after the marker and their inverses eight
      // bytes further on; each pair must XOR to 0xFF.
      const unsigned lo = at[2 * i], hi = at[2 * i + 1], nlo = at[8 + 2 * i], nhi = at[8 + 2 * i + 1];
      valid = valid && (lo ^ nlo) == 0xFF && (hi ^ nhi) == 0xFF;
      parts[i] = static_cast<int>(lo | (hi << 8));
    }
    if (valid) return {parts[0], parts[1], parts[2], parts[3]};
  }
  NoVersion(fileName);
}

#endif

std::string WindowsVersionName(unsigned platformId, unsigned major, unsigned minor) {
  switch (platformId) {
    case 0: return "Win32s on Windows 3.1";
    case 1: return "Windows95";
    case 2:
      // Platform 2 is the NT line: 5.1 names XP, other 5.x 2000, 6.1 names 7, other 6.x Vista.
      if (major == 5) return minor == 1 ? "Windows XP:" : "Windows 2000:";
      if (major == 6) return minor == 1 ? "Windows 7:" : "Windows Vista:";
      return "Windows NT:";
    default: return "";
  }
}

std::string OperatingSystemLine(const OSVersion& os) {
  return os.Name + " " + os.VersionText + " (Build " + os.BuildText + " " + os.ServicePack + ")";
}

OSVersion GetWindowsVersion() {
  OSVersion os;
#ifdef _WIN32
  // GetVersionEx lies to programs without a manifest; RtlGetVersion does not.
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  // Without the function the zeroed structure is used as it is.
  if (rtlGetVersion) rtlGetVersion(&info);
  os.Name = WindowsVersionName(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  os.VersionText = std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion);
  os.BuildText = std::to_string(static_cast<unsigned long>(info.dwBuildNumber));
  // Room for 128 converted bytes plus a terminator that the zero fill already provides.
  char sp[129] = {};
  WideCharToMultiByte(CP_UTF8, 0, info.szCSDVersion, -1, sp, 128, nullptr, nullptr);
  os.ServicePack = sp;
#else
  struct utsname u {};
  if (uname(&u) == 0) {
    os.Name = u.sysname;
    // "6.1.0-18-amd64" shows as version 6.1, build 6.1.0-18-amd64.
    const std::string release = u.release;
    unsigned major = 0, minor = 0;
    // A release of "6" alone still converts, giving version 6.0.
    if (std::sscanf(release.c_str(), "%u.%u", &major, &minor) >= 1)
      os.VersionText = std::to_string(major) + "." + std::to_string(minor);
    os.BuildText = release;
  }
#if defined(__linux__)
  // The distribution's own name reads better than the kernel's.
  std::ifstream release("/etc/os-release");
  std::string line;
  // Every line is read, so a later PRETTY_NAME would replace an earlier one; the result is, for
  // example, "Debian GNU/Linux 12 (Linux):".
  while (std::getline(release, line)) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      std::string value = line.substr(12);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (!value.empty()) os.Name = value + " (" + os.Name + "):";
    }
  }
#elif defined(__APPLE__)
  char product[64] = {};
  size_t len = sizeof product;
  if (sysctlbyname("kern.osproductversion", product, &len, nullptr, 0) == 0) {
    os.Name = "macOS:";
    // The kernel's version text moves to the build, and the product version takes its place.
    os.BuildText = os.VersionText;
    os.VersionText = product;
  }
#endif
#endif
  return os;
}

MemoryInfo GetMemoryInfo() {
  MemoryInfo info;
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) {
    info.TotalPhysKB = static_cast<int64_t>(status.ullTotalPhys / 1024);
    info.TotalPageFileKB = static_cast<int64_t>(status.ullTotalPageFile / 1024);
    info.MemoryLoad = status.dwMemoryLoad;
    info.AvailPhysKB = static_cast<int64_t>(status.ullAvailPhys / 1024);
    info.AvailPageFileKB = static_cast<int64_t>(status.ullAvailPageFile / 1024);
  }
#elif defined(__linux__)
  struct sysinfo s {};
  if (sysinfo(&s) == 0) {
    // The counts are in units of mem_unit bytes; a zero unit is taken as one byte.
    const uint64_t unit = s.mem_unit ? s.mem_unit : 1;
    info.TotalPhysKB = static_cast<int64_t>(uint64_t{s.totalram} * unit / 1024);
    info.AvailPhysKB = static_cast<int64_t>((uint64_t{s.freeram} + uint64_t{s.bufferram}) * unit / 1024);
    info.TotalPageFileKB = static_cast<int64_t>(uint64_t{s.totalswap} * unit / 1024);
    info.AvailPageFileKB = static_cast<int64_t>(uint64_t{s.freeswap} * unit / 1024);
  }
  // MemAvailable counts the reclaimable caches too, as users expect.
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  int64_t value = 0;
  std::string unitText;
  while (meminfo >> key >> value >> unitText)
    if (key == "MemAvailable:") info.AvailPhysKB = value;
  if (info.TotalPhysKB > 0)
    info.MemoryLoad = 100 - info.AvailPhysKB * 100 / info.TotalPhysKB;
#elif defined(__APPLE__)
  uint64_t total = 0;
  size_t len = sizeof total;
  // Only the total is filled in; the other figures stay zero.
  if (sysctlbyname("hw.memsize", &total, &len, nullptr, 0) == 0) info.TotalPhysKB = static_cast<int64_t>(total / 1024);
#endif
  return info;
}

std::string SystemFamilyName() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(__linux__)
  return "Linux";
#else
  struct utsname u {};
  // Used only on systems none of the branches above names; an empty kernel name falls back to the
  // generic words.
  if (uname(&u) == 0 && u.sysname[0] != '\0') return u.sysname;
  return "the system";
#endif
}

std::string MemoryCaption() { return "Memory Available to " + SystemFamilyName() + ":"; }

std::string FormatThousands(int64_t value, std::string_view separator) {
  const bool negative = value < 0;
  // The negation is done in unsigned arithmetic so the most negative value has a magnitude too.
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string result;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    result.push_back(digits[i]);
    const size_t left = n - i - 1;
    // A separator follows each digit with a nonzero multiple of three digits after it: 1234567
    // with "," gives 1,234,567.
    if (left > 0 && left % 3 == 0) result += separator;
  }
  return negative ? "-" + result : result;
}

}  // namespace util
