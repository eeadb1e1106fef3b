#include "shell/Options.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Backups.h"
#include "data/Vocabularies.h"
#include "data/Errors.h"
#include "data/FileIO.h"
#include "util/UserDialogs.h"

// Without a converter SimpleIni keeps every byte as it is: the file's text
// is turned into UTF-8 here before parsing, and its own converters would
// only add a dependency (ConvertUTF or ICU) for nothing. Some packagings
// hide the template definitions behind SI_IMPLEMENTATION and ship only
// instantiations for other converters; this file instantiates its own.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace qvlgui {

namespace {

const char* const RecentSection = "Recent";
const char* const GridSection = "Grid";
const char* const OptionsSection = "Options";
// The reader fetches four recent files; more may be written.
constexpr int RecentFilesRead = 4;
// Values are read into a buffer of 2048 characters, terminator included.
constexpr qsizetype MaxValueLength = 2047;

// The options file as UTF-8 text. Files written by Windows programs come in
// the ANSI code page or, when edited by hand, as UTF-8 with a signature or
// UTF-16; all of them end up as UTF-8 here. Bytes that are not UTF-8 are
// taken as Latin-1, the common subset of the Western code pages.
std::string TextAsUtf8(const std::vector<uint8_t>& bytes) {
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  const auto size = static_cast<qsizetype>(bytes.size());
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    return QString(utf16(QByteArrayView(data + 2, size - 2))).toStdString();
  }
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return std::string(data + 3, data + size);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(QByteArrayView(data, size));
  if (!utf8.hasError()) return std::string(data, data + size);
  return QString::fromLatin1(data, size).toStdString();
}

// The INI text with every line ending in CR LF, the way Windows programs
// write and expect it, whatever line ends the parser produced; the parser's
// double blank lines between sections shrink to one.
std::string WindowsIniText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  bool lastBlank = true;  // no blank lines at the start
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    const bool blank = line.empty();
    if (blank && lastBlank) continue;
    out += line;
    out += "\r\n";
    lastBlank = blank;
  }
  return out;
}

// Whether the name exists as something other than a regular file (after
// following symbolic links): a FIFO, a device or a folder is never written,
// and asking only stats the name, which cannot block.
bool IsSpecialFile(const QString& fileName) {
  std::error_code ec;
  const auto status = std::filesystem::status(qvl::PathFromUtf8(fileName.toStdString()), ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

bool LoadIni(CSimpleIniA& ini, const QString& fileName, bool raiseOnError) {
  const std::string name = fileName.toStdString();
  std::error_code ec;
  if (!std::filesystem::exists(qvl::PathFromUtf8(name), ec)) return false;
  // A FIFO or device in its place is refused by the reader without waiting
  // for a writer; on reading it counts as no options file.
  std::vector<uint8_t> bytes;
  try {
    bytes = qvl::ReadWholeFile(name);
  } catch (const qvl::FileError&) {
    if (raiseOnError) throw;
    return false;
  }
  return ini.LoadData(TextAsUtf8(bytes)) >= 0;
}

// A value as the Windows INI reader returns it: from the key's first line
// when the file names the key twice, at most 2047 characters, and without
// one pair of enclosing double quotes.
QString ReadValue(const CSimpleIniA& ini, const char* section, const char* key) {
  CSimpleIniA::TNamesDepend values;
  if (!ini.GetAllValues(section, key, values) || values.empty()) return QString();
  values.sort(CSimpleIniA::Entry::LoadOrder());
  QString value = QString::fromUtf8(values.front().pItem);
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    value = value.mid(1, value.size() - 2);
  if (value.size() > MaxValueLength) {
    value.truncate(MaxValueLength);
    if (value.back().isHighSurrogate()) value.chop(1);
  }
  return value;
}

// A flag is stored as an integer, decimal (with an optional sign) or
// hexadecimal after "0x"; any integer but 0 is true, however many digits
// it has, and anything that is not an integer is false. A key the file
// lacks is fallback.
bool ReadFlag(const CSimpleIniA& ini, const char* key, bool fallback = false) {
  if (!ini.GetValue(OptionsSection, key)) return fallback;
  const QString text = ReadValue(ini, OptionsSection, key).trimmed();
  const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
  QString digits = hex ? text.mid(2) : text;
  if (!hex && (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))) digits.remove(0, 1);
  if (digits.isEmpty()) return false;
  bool nonZero = false;
  for (const QChar c : digits) {
    const bool digit = hex ? QStringLiteral("0123456789abcdefABCDEF").contains(c) : (c >= u'0' && c <= u'9');
    if (!digit) return false;
    nonZero = nonZero || c != u'0';
  }
  return nonZero;
}

bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

QString Options::DefaultFileName() {
  return QString::fromStdString(qvl::PathBesideExecutable({std::string(qvl::OptionsFileName)}));
}

Options::Options(const QString& fileName) : FFileName(fileName) {
  // Every line of a key is kept: the Windows readers this file is shared
  // with take a key's first line, and so does ReadValue.
  CSimpleIniA ini(false, true);
  if (!LoadIni(ini, FFileName, false)) return;
  for (int n = 0; n < RecentFilesRead; ++n) {
    const QString path = ReadValue(ini, RecentSection, std::to_string(n).c_str());
    if (IsExistingFile(path)) RecentFiles.append(path);
  }
  LargeValues = ReadFlag(ini, "LargeValues");
  AutoBackup = ReadFlag(ini, "BackupOnOpen", true);
  GlobalEditorPreview = ReadFlag(ini, "GlobalEditorPreview");
  LastFolder = ReadValue(ini, OptionsSection, "LastFolder");
  GridLayout = ReadValue(ini, GridSection, "Layout");
}

QString Options::BackupFolderInUse() const {
  return BackupFolder.isEmpty() ? QString::fromStdString(qvl::DefaultBackupFolder()) : BackupFolder;
}

bool Options::Write() const {
  // Something put in place of the options file (a FIFO that would take
  // the text to whoever reads it, a device) is not ours to replace.
  if (IsSpecialFile(FFileName)) return false;
  // The file is read again so that whatever else it holds now, also what
  // was added by hand during the run, is written back unchanged.
  CSimpleIniA ini(false, true);
  ini.SetSpaces(false);
  LoadIni(ini, FFileName, true);
  ini.Delete(RecentSection, nullptr);
  int key = 0;
  for (const QString& path : RecentFiles) {
    // A line break would end the line and corrupt the file; such a name
    // can only come from an exotic file system and is not kept.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))) continue;
    ini.SetValue(RecentSection, std::to_string(key++).c_str(), path.toStdString().c_str(), nullptr, true);
  }
  // Our keys replace every line they had, in the place of the first; the
  // keys of other programs keep all their lines.
  ini.SetValue(OptionsSection, "LargeValues", LargeValues ? "1" : "0", nullptr, true);
  ini.SetValue(OptionsSection, "AutoBackup", AutoBackup ? "1" : "0", nullptr, true);
  ini.SetValue(OptionsSection, "BackupOnOpen", AutoBackup ? "1" : "0", nullptr, true);
  // Off is the default, which a file need not hold.
  if (GlobalEditorPreview)
    ini.SetValue(OptionsSection, "GlobalEditorPreview", "1", nullptr, true);
  else
    ini.Delete(OptionsSection, "GlobalEditorPreview", true);
  // Texts with a line break cannot be kept on one line; they are left out.
  const auto setText = [&ini](const char* section, const char* name, const QString& value) {
    if (value.isEmpty() || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
      ini.Delete(section, name, true);
    else
      ini.SetValue(section, name, value.toStdString().c_str(), nullptr, true);
  };
  setText(OptionsSection, "LastFolder", LastFolder);
  setText(GridSection, "Layout", GridLayout);
  std::string text;
  ini.Save(text);
  text = WindowsIniText(text);
  qvl::WriteFileAtomically(FFileName.toStdString(),
                           std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return true;
}

int Options::IndexOfRecentFile(const QString& path) const {
  for (qsizetype i = 0; i < RecentFiles.size(); ++i)
    if (RecentFiles[i].compare(path, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void Options::AddRecentFile(const QString& path) {
  const int index = IndexOfRecentFile(path);
  if (index >= 0) RecentFiles.removeAt(index);
  RecentFiles.insert(0, path);
}

bool WriteOptionsFile(const Options& options) {
  try {
    return options.Write();
  } catch (...) {
    util::Dialogs().ShowError(
        nullptr, QStringLiteral("Your options and the list of recently used files could not be saved.\n\n") +
                     util::CurrentExceptionMessage());
    return false;
  }
}

}  // namespace qvlgui
