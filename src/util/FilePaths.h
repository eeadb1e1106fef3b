// Paths as the editor shows them: the recently-used entries of the File menu
// show a long path with its leading folders left out. Text only; nothing
// here touches the file system.
#pragma once

#include <cstddef>
#include <string>

namespace util {

// Shortens a path for display by replacing its leading folders with "..."
// until it is at most maxLen characters long. The file name itself is never
// cut, so the result may stay longer; in the end it is the bare name.
// Folders are separated by '\\' or '/'; the ellipsis is followed by the
// separator the path itself uses (a backslash when it has none).
std::string ShortenFileName(const std::string& fileName, size_t maxLen);

// One step of ShortenFileName: the folder text without its first folder.
void DropFirstFolder(std::string& dir, char separator = '\\');

}  // namespace util
