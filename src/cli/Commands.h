// The qvl commands, one function each, called by RunQvl once the command
// line has been parsed. They raise the core's errors (FileError for files,
// RangeError for values that do not fit) and UsageError for requests that
// cannot be carried out as asked; RunQvl turns these into messages and exit
// codes. Every check runs before a file is written, so a failed command
// leaves the save file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/SaveFile.h"
#include "data/GlobalUpdate.h"

namespace qvl {

// A request that cannot be carried out as asked: an unknown field, a value
// outside its range, a slot without a player. FileName() is the save file
// it concerns, or empty when it concerns only the command line.
class UsageError : public std::runtime_error {
 public:
  UsageError(std::string fileName, const std::string& message)
      : std::runtime_error(message), FFileName(std::move(fileName)) {}
  const std::string& FileName() const noexcept { return FFileName; }

 private:
  std::string FFileName;
};

// kind, table offset and number of loaded players, one per line.
void InfoCommand(const std::string& fileName, std::ostream& out);

// The forms of ListCommand's output.
enum class ListFormat { lfText, lfJson, lfCsv };

// Every loaded player in slot order: an aligned table, a JSON array with
// every named field, or the player table a spreadsheet edits and
// ImportCommand reads back (PlayerTableCsv).
void ListCommand(const std::string& fileName, ListFormat format, std::ostream& out);

// Sets FIELD=VALUE pairs of the player in slot and saves.
void SetCommand(const std::string& fileName, int slot, const std::vector<std::string>& assignments);

struct GlobalRequest {
  std::string FileName;
  UpdateType Type = UpdateType::utFixed;
  int64_t Value = 0;
  bool Minus = false;
  std::optional<int64_t> Lo, Hi;
  std::string Attributes;                  // "all" or a list of numbers 1..31
  std::optional<std::string> Tiers;        // list of tier codes; all when absent
  std::optional<std::string> Positions;    // list of position codes; all when absent
  std::optional<std::string> Slots;        // the chosen players instead of the filters
  bool LargeValues = false;
  bool DryRun = false;                     // plan only, write nothing
  bool Json = false;                       // print the plan as JSON
};

// Plans the global attribute update (PlanUpdate) and, unless DryRun, applies
// the plan and saves. Prints "changed: N", the number of chosen players with
// at least one attribute whose value changed; with DryRun "would change: P
// players, V values (K lowered by the limits, L raised by the limits, U
// unchanged)"; with Json, in place of either, the plan as one JSON object
// whose changes run in slot order, then attribute order.
void GlobalCommand(const GlobalRequest& request, std::ostream& out);

// Statistics of the players of the save (all of them, or those whose tier
// and position codes are in the lists tiers and positions), see
// AttributeStatistics.h: as text, a table per attribute with a row per
// position code and one for all players, the attributes named from the
// attribute name file at attributeNamesPath (a warning line goes to err
// when it cannot name all of them); as one JSON object with json.
void StatsCommand(const std::string& fileName, const std::optional<std::string>& tiers,
                  const std::optional<std::string>& positions, bool json, const std::string& attributeNamesPath,
                  std::ostream& out, std::ostream& err);

// Opens and saves without an edit.
void ResaveCommand(const std::string& fileName);

// Writes the 332-byte record of the player in slot to outName. An outName
// that is the save itself (under any name) is refused with UsageError.
void ExportPlayerCommand(const std::string& fileName, int slot, const std::string& outName);

// The file kinds of ExportCommand.
enum class ExportFormat { efText, efHtml, efXls, efXlsx };

// Writes every loaded player in slot order, with the columns a roster window
// shows when it opens, to outName (exactly that name) in format. The
// attribute columns are named from the attribute name file at
// attributeNamesPath; when it cannot be read or has fewer than 31 lines the
// missing names are the built-in ones and a warning line goes to err, since
// the export itself is still complete. The HTML title is the save file's
// name without folder, the worksheet's name that name without extension.
// An outName that is the save or the attribute name file (under any name)
// is refused with UsageError.
void ExportCommand(const std::string& fileName, const std::string& outName, ExportFormat format,
                   const std::string& attributeNamesPath, std::ostream& err);

// Imports the player table tableName into the save (see TableImport.h).
// When the table has problems, prints each as "qvl: TABLE: line N: ..." to
// err (the first kMaxProblemLines, then how many more) and raises
// UsageError; the save is untouched. Otherwise prints every change and
// "would change: P players, V values" when dryRun is set, or saves every
// change at once (no save when nothing changes) and prints "changed: P
// players, V values".
inline constexpr size_t kMaxProblemLines = 20;
void ImportCommand(const std::string& fileName, const std::string& tableName, bool dryRun, std::ostream& out,
                   std::ostream& err);

// Compares two saves slot by slot (see SaveDiff.h) and prints the
// differences as lines of text or as one JSON object.
void DiffCommand(const std::string& oldName, const std::string& newName, bool json, std::ostream& out);

// Writes the demo save of the kind to outName. An existing outName is
// refused (UsageError) unless force is set: it may be an edited save.
void DemoCommand(const std::string& outName, SaveFileKind kind, bool force = false);

}  // namespace qvl
