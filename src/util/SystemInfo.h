// What the editor asks of the system: the program's own version, and the
// operating-system and memory lines of the about box with their number
// formatting. Standard library and system calls only, so they are tested
// without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// The four parts of a file version.
struct FileVersion {
  int Major = 0;
  int Minor = 0;
  int Release = 0;
  int Build = 0;
};

// Reads the file version of an executable: on Windows its version resource,
// elsewhere the marked version block the build puts into the program (see
// VersionBlock.h). Raises std::runtime_error "Can't get file version
// information for " followed by fileName when the file has none or cannot be
// read.
FileVersion GetFileVersion(const std::string& fileName);

// The version block as it is embedded: marker bytes followed by the four
// parts as little-endian 16-bit numbers. Exposed so tests can build files
// that carry one.
std::string MakeVersionBlock(const FileVersion& version);

// The name of a Windows version as the about box shows it: platform id,
// major and minor version number.
std::string WindowsVersionName(unsigned platformId, unsigned major, unsigned minor);

// The operating system as the about box shows it.
struct OSVersion {
  std::string Name;         // "Windows 7:", or the system's own name elsewhere
  std::string VersionText;  // major.minor
  std::string BuildText;    // build number
  std::string ServicePack;  // service-pack text or empty
};
OSVersion GetWindowsVersion();

// The about box's line: name, version, build and service pack.
std::string OperatingSystemLine(const OSVersion& os);

// Memory figures in KB. 64-bit counts: today's machines have more than
// 4 GB, which 32-bit counts would wrap into nonsense.
struct MemoryInfo {
  int64_t TotalPhysKB = 0;
  int64_t TotalPageFileKB = 0;
  int64_t MemoryLoad = 0;  // percent in use
  int64_t AvailPhysKB = 0;
  int64_t AvailPageFileKB = 0;
};
MemoryInfo GetMemoryInfo();

// The family of the operating system the program runs on, as users call it:
// "Windows", "macOS", "Linux", or elsewhere the kernel's own name.
std::string SystemFamilyName();

// The about box's caption of the memory line, naming that system:
// "Memory Available to Windows:", "Memory Available to Linux:".
std::string MemoryCaption();

// value with its digits grouped in threes by separator ("#,##" style).
std::string FormatThousands(int64_t value, std::string_view separator);

}  // namespace util
