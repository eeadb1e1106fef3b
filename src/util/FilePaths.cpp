/*
 * Shortens paths for display: ShortenFileName splits off drive, folders and name, then calls
 * DropFirstFolder on the folder text until the result fits maxLen or nothing but the name is left.
 */
#include "util/FilePaths.h"

#include <algorithm>

namespace util {

void DropFirstFolder(std::string& dir, char separator) {
  const std::string sep(1, separator);
  if (dir == sep) {
    dir.clear();
    return;
  }
  const bool rooted = !dir.empty() && dir.front() == separator;
  if (rooted) dir.erase(0, 1);
  // Text starting with '.' is taken as an earlier step's "..." and separator, four characters,
  // which are removed so the ellipsis never repeats.
  if (!dir.empty() && dir.front() == '.') dir.erase(0, std::min<size_t>(4, dir.size()));
  const size_t pos = dir.find(separator);
  if (pos != std::string::npos)
    dir = "..." + sep + dir.substr(pos + 1);
  else
    dir.clear();
  if (rooted) dir = sep + dir;
}

std::string ShortenFileName(const std::string& fileName, size_t maxLen) {
  std::string result = fileName;
  const size_t split = fileName.find_last_of("\\/:");
  std::string dir = split == std::string::npos ? std::string() : fileName.substr(0, split + 1);
  const std::string name = split == std::string::npos ? fileName : fileName.substr(split + 1);
  const char separator = fileName.find('\\') != std::string::npos ? '\\'
                         : fileName.find('/') != std::string::npos ? '/'
                                                                   : '\\';
  std::string drive;
  // The drive is kept apart so that dropping folders keeps it; it goes only once the folders are
  // down to the ellipsis, or gone.
  if (dir.size() >= 2 && dir[1] == ':') {
    drive = dir.substr(0, 2);
    dir.erase(0, 2);
  }
  const std::string rootedEllipsis = std::string(1, separator) + "..." + separator;
  // For "\a\b\c\" the folder text becomes "\...\b\c\", "\...\c\", "\...\", then "...\" without the
  // drive, then empty.
  while ((!dir.empty() || !drive.empty()) && result.size() > maxLen) {
    if (dir == rootedEllipsis) {
      drive.clear();
      dir = "..." + std::string(1, separator);
    } else if (dir.empty()) {
      drive.clear();
    } else {
      DropFirstFolder(dir, separator);
    }
    result = drive + dir + name;
  }
  return result;
}

}  // namespace util
