// Exceptions raised by the save-file core. Every error that ends a user
// command carries a message fit to be shown as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace qvl {

// Base of every error the core raises on purpose.
class QvlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be opened, read, written or replaced, or it is not a
// save file this editor understands. FileName() is the path as given;
// Reason() is the system's (or the loader's) explanation without the path,
// what() is the whole sentence for a message box.
class FileError : public QvlError {
 public:
  FileError(std::string fileName, std::string reason, std::string message)
      : QvlError(std::move(message)), FFileName(std::move(fileName)), FReason(std::move(reason)) {}
  const std::string& FileName() const noexcept { return FFileName; }
  const std::string& Reason() const noexcept { return FReason; }

 private:
  std::string FFileName;
  std::string FReason;
};

// The file exists and could be read, but carries neither kind marker.
// The message is exactly "Unsupported File Type!".
class UnsupportedFileType : public FileError {
 public:
  explicit UnsupportedFileType(std::string fileName)
      : FileError(std::move(fileName), "Unsupported File Type!", "Unsupported File Type!") {}
};

// The file has been rewritten by another program since it was loaded (or
// last saved), and is still a save of the same kind: writing it now would
// undo that program's changes unless only the changed players are written.
class FileChangedOnDisk : public FileError {
 public:
  explicit FileChangedOnDisk(std::string fileName)
      : FileError(fileName, "it has been changed by another program since it was opened",
                   "\"" + fileName + "\" has been changed by another program since it was opened.") {}
};

// A player field holds a value its bit group cannot store. Raised before a
// single byte is changed, so nothing half-written ever reaches a file.
class RangeError : public QvlError {
 public:
  using QvlError::QvlError;
};

// A list was asked for an item outside 0..Count-1.
class ListError : public QvlError {
 public:
  using QvlError::QvlError;
};

// A stored birth date that is not a calendar date.
class ConvertError : public QvlError {
 public:
  using QvlError::QvlError;
};

}  // namespace qvl
