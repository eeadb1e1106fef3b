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

// Reads the whole file into memory and closes it again. Raises EFileError
// naming the file and the system's reason when it cannot be opened or read.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);

// Replaces fileName with bytes so that a reader sees either the old file or
// the new one, never a mix: the bytes go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is then renamed
// over the original. An existing file keeps its permissions; a symbolic link
// keeps pointing at the file it named, which is the one replaced. On any
// failure the original is left untouched, the temporary file is removed and
// EFileError names the file and the system's reason.
void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes);

// The folder that holds the running executable, found through the operating
// system (not the current directory), with a trailing separator.
std::string ExecutableFolder();

// The path of a file beside the running executable: its folder followed by
// the given parts, joined with the system's separator.
std::string PathBesideExecutable(std::initializer_list<std::string> parts);

}  // namespace qvl
