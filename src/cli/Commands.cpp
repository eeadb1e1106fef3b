/*
 * Carries out the qvl subcommands: each one loads a SaveFile, then reads or edits its players and
 * prints text or JSON, or writes an output file. The set and global commands check everything the
 * user typed before the save is opened, change players in memory and call Save once at the end.
 * Export commands refuse any output that is the same file as an input. The shared helpers find a
 * player by slot, print tables with aligned columns and turn the --tiers and --positions lists
 * into sets of codes.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <span>
#include <string_view>

#include "cli/CliText.h"
#include "data/Vocabularies.h"
#include "data/AttributeNames.h"
#include "data/AttributeStatistics.h"
#include "data/DemoSave.h"
#include "data/Encoding.h"
#include "data/Errors.h"
#include "data/FieldAssignment.h"
#include "data/FileIO.h"
#include "data/GridColumns.h"
#include "data/GridExport.h"
#include "data/PlayerTable.h"
#include "data/RecordLayout.h"
#include "data/SaveDiff.h"
#include "data/TableImport.h"
#include "data/XlsxWriter.h"

namespace qvl {

namespace {

// Searches the loaded players for one whose SlotIndex matches. A slot inside the valid range can
// still be empty, so the hint giving the range is added only when the number lies outside
// 0..kSlotCount-1.
Player& PlayerInSlot(const SaveFile& save, int64_t slot) {
  for (Player* player : save.Players)
    if (player->SlotIndex == slot) return *player;
  std::string message = "slot " + std::to_string(slot) + " holds no player";
  if (slot < 0 || slot >= kSlotCount) message += " (slots are 0.." + std::to_string(kSlotCount - 1) + ")";
  throw UsageError(save.FileName, message);
}

// The scalar fields follow the player's own declaration, which is how a
// reader of the output thinks of a player.
nlohmann::ordered_json PlayerJson(const Player& player, std::span<const RecordField* const> scalars) {
  nlohmann::ordered_json json;
  json["SlotIndex"] = player.SlotIndex;
  // Names are converted from Latin-1 to UTF-8, because JSON text must be UTF-8.
  json["FirstName"] = Latin1ToUtf8(player.FirstName);
  json["LastName"] = Latin1ToUtf8(player.LastName);
  for (const RecordField* field : scalars) json[std::string(field->Name)] = field->Get(player);
  auto& attributes = json["Attributes"] = nlohmann::ordered_json::array();
  // Attributes are numbered from 1 to kAttributeCount, and abilities are indexed from 0 to
  // MaxAbilityIndex inclusive.
  for (int n = 1; n <= kAttributeCount; ++n) attributes.push_back(player.GetAttribute(n));
  auto& abilities = json["Abilities"] = nlohmann::ordered_json::array();
  for (int i = 0; i <= MaxAbilityIndex; ++i) abilities.push_back(player.GetAbility(i));
  json["AbilitiesText"] = Latin1ToUtf8(player.AbilitiesText());
  return json;
}

void PrintTable(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned,
                std::ostream& out) {
  // There is one width per entry of rightAligned, so no row may have more cells than that. Widths
  // are measured with Utf8Length, so converted names with accents still line up.
  std::vector<size_t> widths(rightAligned.size(), 0);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Utf8Length(row[c]));
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      // The pad fills the cell to its column width: with a width of 6, "Smith" gets one space,
      // placed before the text when right-aligned and after it otherwise.
      const std::string pad(widths[c] - Utf8Length(row[c]), ' ');
      if (c > 0) line += "  ";
      line += rightAligned[c] ? pad + row[c] : row[c] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

// One FIELD=VALUE pair, with the field already found and the value already checked against that
// field.
struct Assignment {
  const RecordField* Field;
  int64_t Value;
};

// Every assignment is checked before the save file is even opened, so a
// typing error can never leave a half-edited player behind.
std::vector<Assignment> ParseAssignments(const std::vector<std::string>& assignments) {
  std::vector<Assignment> parsed;
  for (const std::string& text : assignments) {
    // The text is split at the first '=': "X=5" gives the name "X" and the value text "5", and any
    // later '=' belongs to the value.
    const size_t eq = text.find('=');
    if (eq == std::string::npos) throw UsageError("", "\"" + text + "\" is not FIELD=VALUE");
    std::string problem;
    const RecordField* field = AssignableField(std::string_view(text).substr(0, eq), problem);
    if (!field) throw UsageError("", problem);
    const auto value = AssignedValue(*field, std::string_view(text).substr(eq + 1), problem);
    if (!value) throw UsageError("", problem);
    parsed.push_back({field, *value});
  }
  return parsed;
}

// With no list, the set is every number in lo..hi. With a list, errors from ParseNumberList are
// raised again as a UsageError that starts with the option's name, e.g. "--tiers: ...".
std::set<int> NumberSet(const std::optional<std::string>& list, std::string_view option, int lo, int hi,
                        std::string_view what) {
  std::set<int> numbers;
  if (!list) {
    for (int n = lo; n <= hi; ++n) numbers.insert(n);
    return numbers;
  }
  try {
    for (int64_t n : ParseNumberList(*list, lo, hi, what)) numbers.insert(static_cast<int>(n));
  } catch (const std::invalid_argument& e) {
    throw UsageError("", std::string(option) + ": " + e.what());
  }
  return numbers;
}

// The tier and position codes --tiers and --positions choose. Without
// --positions every player counts, also one whose position byte holds a
// code that has no name.
struct CodeFilter {
  std::set<int> Tiers;
  std::set<int> Positions;
};
CodeFilter ParseCodeFilter(const std::optional<std::string>& tiers, const std::optional<std::string>& positions) {
  const int lastTier = static_cast<int>(TierNames.size()) - 1;
  const int lastPosition = static_cast<int>(PositionNames.size()) - 1;
  // Without --positions the set is 0..255, which is every value a byte can hold, rather than only
  // the named codes.
  return {NumberSet(tiers, "--tiers", 0, lastTier, "tier code"),
          positions ? NumberSet(positions, "--positions", 0, lastPosition, "position code")
                    : NumberSet(std::nullopt, "", 0, 255, "")};
}

// The attribute names of the file at path; what the file cannot name keeps
// its built-in name, and a warning says so, since the output is still
// complete.
std::vector<std::string> AttributeNamesWithWarning(const std::string& path, std::string_view builtIn,
                                                   std::ostream& err) {
  // The names are returned in both cases, since the captions keep the built-in names wherever the
  // file could not provide one.
  AttributeCaptions captions = ReadAttributeCaptions(path);
  if (captions.Error) {
    err << "qvl: warning: " << captions.Error->FileName() << ": " << captions.Error->Reason() << "; " << builtIn
        << '\n';
  } else if (!captions.Complete()) {
    // Reached only when the file was read but does not name every attribute; ShortFileText
    // describes what it did name.
    err << "qvl: warning: " << path << " " << ShortFileText(captions.NamedByFile) << '\n';
  }
  return std::move(captions.Names);
}

// An output that is the save itself, under any name (a link, "sub/../x"),
// would replace the save with the export.
void RefuseOutputOverInput(const std::string& fileName, const std::string& outName) {
  // SameFile compares the files themselves, not the spelling of the two names.
  if (SameFile(fileName, outName))
    throw UsageError(outName, "is the same file as the save \"" + fileName +
                                   "\"; writing it would replace the save. Choose another output file");
}

}  // namespace

void InfoCommand(const std::string& fileName, std::ostream& out) {
  // Opened read-only; info prints the kind, the offset of the player table and the number of
  // loaded players.
  const SaveFile save(fileName);
  out << "kind: " << (save.FileKind == sfRoster ? "roster" : "franchise") << '\n'
      << "table-offset: " << save.PlayerTableOffset << '\n'
      << "players: " << save.Players.Count() << '\n';
}

void ListCommand(const std::string& fileName, ListFormat format, std::ostream& out) {
  const SaveFile save(fileName);
  if (format == ListFormat::lfCsv) {
    // The players are copied as const pointers, in the order they were loaded.
    const std::vector<const Player*> players(save.Players.begin(), save.Players.end());
    out << PlayerTableCsv(players);
    return;
  }
  if (format == ListFormat::lfJson) {
    // One player per line keeps the output greppable and still one array.
    const auto scalars = ScalarFieldsInDeclarationOrder();
    // Each player is preceded by a newline, so no players give "[]\n" and two give
    // "[\n{...},\n{...}\n]\n".
    out << '[';
    bool first = true;
    for (const Player* player : save.Players) {
      out << (first ? "\n" : ",\n") << PlayerJson(*player, scalars).dump();
      first = false;
    }
    out << (first ? "]\n" : "\n]\n");
    return;
  }
  // Positions, tiers and heights read as the roster grid shows them.
  const GridColumn& pos = *FindGridColumn("PosCol");
  const GridColumn& tier = *FindGridColumn("TierCol");
  const GridColumn& height = *FindGridColumn("HeightColumn");
  std::vector<std::vector<std::string>> rows{{"Slot", "First", "Last", "Pos", "#", "Tier", "Height", "Weight"}};
  for (const Player* p : save.Players)
    rows.push_back({std::to_string(p->SlotIndex), Latin1ToUtf8(p->FirstName), Latin1ToUtf8(p->LastName),
                    CellText(pos, *p), std::to_string(p->Jersey), CellText(tier, *p), CellText(height, *p),
                    std::to_string(p->Weight)});
  // There is one flag per header column: numbers are right-aligned and texts left-aligned.
  PrintTable(rows, {true, false, false, false, true, false, true, true}, out);
}

void SetCommand(const std::string& fileName, int slot, const std::vector<std::string>& assignments) {
  // Parsing happens before the file is opened, so a bad assignment raises a UsageError before
  // anything is read or written.
  const auto parsed = ParseAssignments(assignments);
  SaveFile save(fileName);
  Player& player = PlayerInSlot(save, slot);
  // The assignments are applied in the order they were typed, and Save runs once, after all of
  // them.
  for (const Assignment& a : parsed) a.Field->Set(player, a.Value);
  save.Save();
}

namespace {

// The changes in slot order, then attribute order, whatever order --slots
// named the players in.
void PrintPlanJson(const UpdatePlan& plan, std::ostream& out) {
  std::vector<const PlannedValue*> changes;
  for (const PlannedValue& value : plan.Values)
    if (value.Changes()) changes.push_back(&value);
  // Sorting by slot alone; because the sort is stable, the values within one slot keep the order
  // they have in plan.Values.
  std::ranges::stable_sort(changes, {}, [](const PlannedValue* value) { return value->Target->SlotIndex; });
  // The totals come from the plan's own counters, not from the filtered changes list.
  nlohmann::ordered_json json{{"players", plan.Players},
                              {"values", plan.ChangedValues},
                              {"lowered", plan.Lowered},
                              {"raised", plan.Raised},
                              {"unchanged", plan.Unchanged}};
  auto& list = json["changes"] = nlohmann::ordered_json::array();
  for (const PlannedValue* value : changes)
    list.push_back({{"slot", value->Target->SlotIndex},
                    {"attribute", value->Attribute},
                    {"old", value->Old},
                    {"new", value->New}});
  out << json.dump() << '\n';
}

}  // namespace

void GlobalCommand(const GlobalRequest& request, std::ostream& out) {
  // The allowed range depends on --large-values, and every later bound and check uses it.
  const AttributeRange range = AttributeRangeFor(request.LargeValues);
  const bool fixed = request.Type == UpdateType::utFixed;
  // A fixed value must lie inside the range. Any other update type takes an amount of 0 or more,
  // and --minus supplies the sign.
  if (fixed && (request.Value < range.MinAttributeValue || request.Value > range.MaxAttributeValue)) {
    std::string message = "--value " + std::to_string(request.Value) + " is outside the attribute range " +
                          std::to_string(range.MinAttributeValue) + ".." + std::to_string(range.MaxAttributeValue);
    if (!request.LargeValues)
      message += " (--large-values allows up to " + std::to_string(AttributeRangeFor(true).MaxAttributeValue) + ")";
    throw UsageError("", message);
  }
  if (!fixed && request.Value < 0)
    throw UsageError("", "--value must be 0 or more; --minus subtracts");
  // A limit that was not given counts as 0 here, so only a negative --min or --max that was
  // actually given is refused.
  if (request.Lo.value_or(0) < 0 || request.Hi.value_or(0) < 0)
    throw UsageError("", "--min and --max must be 0 or more");

  // Every result ends up inside the attribute range, so bounds and amounts
  // beyond it are cut down to sizes that give the same results without
  // overflowing: a limit acts like the range's end it lies beyond, and an
  // amount of 100000 (percent or points) already carries any attribute
  // above the largest range.
  const auto clampLimit = [&](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, range.MinAttributeValue, range.MaxAttributeValue));
  };
  // A missing limit becomes the end of the range, and a limit beyond the range is moved to the
  // range's end.
  const int lo = clampLimit(request.Lo.value_or(range.MinAttributeValue));
  const int hi = clampLimit(request.Hi.value_or(range.MaxAttributeValue));
  // Capping at 100000 keeps both the amount and its negation within int: --value 5000000000
  // becomes 100000.
  int v = static_cast<int>(std::min<int64_t>(request.Value, 100000));
  if (!fixed && request.Minus) v = -v;

  std::set<int> attributes;
  if (request.Attributes == "all") {
    for (int n = 1; n <= kAttributeCount; ++n) attributes.insert(n);
  } else {
    // Attribute numbers start at 1, unlike the 0-based vector index used for statistics.
    attributes = NumberSet(request.Attributes, "--attributes", 1, kAttributeCount, "attribute number");
  }
  // The filter is always parsed, so bad --tiers or --positions text is reported before the save is
  // opened, even though --slots then ignores the filter.
  const CodeFilter filter = ParseCodeFilter(request.Tiers, request.Positions);
  std::vector<int64_t> slots;
  if (request.Slots) {
    try {
      // Slots keep the order they were given in, and repeats are dropped, so no player is changed
      // twice.
      slots = ParseNumberList(*request.Slots, 0, kSlotCount - 1, "slot");
    } catch (const std::invalid_argument& e) {
      throw UsageError("", std::string("--slots: ") + e.what());
    }
  }

  SaveFile save(request.FileName);
  std::vector<Player*> players;
  if (request.Slots) {
    // Every listed slot must hold a player; otherwise PlayerInSlot raises a UsageError before any
    // plan is made.
    for (int64_t slot : slots) players.push_back(&PlayerInSlot(save, slot));
  } else {
    players = ChoosePlayers(save.Players, filter.Tiers, filter.Positions);
  }

  // The plan is computed before anything changes, so a dry run reports exactly what a real run
  // would do.
  const UpdatePlan plan = PlanUpdate(players, attributes, v, request.Type, lo, hi, range);
  if (!request.DryRun) {
    // Players are changed in memory and then written out once. The JSON and text reports below
    // describe the same plan either way.
    ApplyPlan(plan);
    save.Save();
  }
  if (request.Json) {
    PrintPlanJson(plan, out);
  } else if (request.DryRun) {
    out << "would change: " << plan.Players << " players, " << plan.ChangedValues << " values (" << plan.Lowered
        << " lowered by the limits, " << plan.Raised << " raised by the limits, " << plan.Unchanged
        << " unchanged)\n";
  } else {
    out << "changed: " << plan.Players << '\n';
  }
}

namespace {

// Whole numbers as integers, the rest (quartiles between two values, the
// rounded mean) as they are: every figure has at most 2 decimals.
nlohmann::ordered_json StatNumberJson(double value) {
  // A whole number becomes an integer, so 3.0 prints as 3 while 2.5 stays as it is. The 1e15 bound
  // keeps the cast inside int64_t.
  if (value == std::floor(value) && std::abs(value) < 1e15) return static_cast<int64_t>(value);
  return value;
}

std::string StatNumberText(double value) {
  std::ostringstream text;
  // Fixed notation with 2 decimals always contains a '.', so trimming zeros stops there and never
  // eats integer digits: "100.00" becomes "100" and "2.50" becomes "2.5".
  text << std::fixed << std::setprecision(2) << value;
  std::string result = text.str();
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  // A small negative value such as -0.001 prints as "-0.00", which trims to "-0" and is shown as
  // "0".
  return result == "-0" ? "0" : result;
}

nlohmann::ordered_json GroupJson(const GroupStatistics& group) {
  nlohmann::ordered_json json;
  // A negative Position leaves out the position fields, as for a group that is not split by
  // position.
  if (group.Position >= 0) {
    json["position"] = group.Position;
    json["positionText"] = VocabularyText(PositionNames, group.Position);
  }
  json["count"] = group.Count;
  auto& attributes = json["attributes"] = nlohmann::ordered_json::object();
  // An empty group has no values to summarise, so its attributes object stays empty.
  if (group.Count == 0) return json;
  for (int n = 1; n <= kAttributeCount; ++n) {
    const ValueSummary& s = group.Attributes[static_cast<size_t>(n - 1)];
    attributes["Attribute" + std::to_string(n)] = {{"min", StatNumberJson(s.Min)},
                                                   {"q1", StatNumberJson(s.Q1)},
                                                   {"median", StatNumberJson(s.Median)},
                                                   {"q3", StatNumberJson(s.Q3)},
                                                   {"max", StatNumberJson(s.Max)},
                                                   {"mean", StatNumberJson(RoundedMean(s))}};
  }
  return json;
}

}  // namespace

void StatsCommand(const std::string& fileName, const std::optional<std::string>& tiers,
                  const std::optional<std::string>& positions, bool json, const std::string& attributeNamesPath,
                  std::ostream& out, std::ostream& err) {
  // The code lists are checked before the save is opened.
  const CodeFilter filter = ParseCodeFilter(tiers, positions);
  const SaveFile save(fileName);
  const std::vector<Player*> chosen = ChoosePlayers(save.Players, filter.Tiers, filter.Positions);
  // The statistics take const pointers, so the chosen players are copied into a vector of that
  // type.
  const RosterStatistics statistics = ComputeStatistics(std::vector<const Player*>(chosen.begin(), chosen.end()));

  if (json) {
    nlohmann::ordered_json result{{"players", statistics.Players}};
    auto& groups = result["groups"] = nlohmann::ordered_json::array();
    for (const GroupStatistics& group : statistics.Groups) groups.push_back(GroupJson(group));
    result["all"] = GroupJson(statistics.All);
    out << result.dump() << '\n';
    return;
  }

  out << "players: " << statistics.Players << '\n';
  // With no players only the count is printed, and the attribute names file is not read.
  if (statistics.Players == 0) return;
  const std::vector<std::string> names =
      AttributeNamesWithWarning(attributeNamesPath, "the attributes keep their built-in names", err);
  // Positions read as the roster grid shows them.
  std::vector<std::string> positionTexts;
  for (const GroupStatistics& group : statistics.Groups)
    positionTexts.push_back(VocabularyText(PositionNames, group.Position));
  for (int n = 1; n <= kAttributeCount; ++n) {
    const size_t a = static_cast<size_t>(n - 1);
    const std::string name = Latin1ToUtf8(names[a]);
    const std::string key = "Attribute" + std::to_string(n);
    // An attribute with an empty name shows its key alone; otherwise the line reads "name
    // (AttributeN)".
    out << '\n' << (name.empty() ? key : name + " (" + key + ")") << '\n';
    std::vector<std::vector<std::string>> rows{{"Pos", "Players", "Min", "Q1", "Median", "Q3", "Max", "Mean"}};
    const auto addRow = [&](const std::string& label, const GroupStatistics& group) {
      const ValueSummary& s = group.Attributes[a];
      rows.push_back({label, std::to_string(group.Count), StatNumberText(s.Min), StatNumberText(s.Q1),
                      StatNumberText(s.Median), StatNumberText(s.Q3), StatNumberText(s.Max),
                      StatNumberText(RoundedMean(s))});
    };
    // positionTexts was built from statistics.Groups in the same order, so index g matches group
    // g.
    for (size_t g = 0; g < statistics.Groups.size(); ++g) addRow(positionTexts[g], statistics.Groups[g]);
    addRow("All", statistics.All);
    PrintTable(rows, {false, true, true, true, true, true, true, true}, out);
  }
}

void ResaveCommand(const std::string& fileName) {
  // Loads the save and writes it back unchanged, through the same encoder that every edit uses.
  SaveFile save(fileName);
  save.Save();
}

void ExportPlayerCommand(const std::string& fileName, int slot, const std::string& outName) {
  // The check happens before the save is loaded, so a refused output touches no file.
  RefuseOutputOverInput(fileName, outName);
  SaveFile save(fileName);
  MemoryStream stream;
  // The player's record is written into memory first and then written to disk in one atomic step.
  PlayerInSlot(save, slot).WriteTo(stream);
  WriteFileAtomically(outName, stream.Bytes());
}

void ExportCommand(const std::string& fileName, const std::string& outName, ExportFormat format,
                   const std::string& attributeNamesPath, std::ostream& err) {
  // Checked first, so a build without .xlsx support refuses before any file is opened.
  if (format == ExportFormat::efXlsx && !XlsxWriterAvailable()) throw UsageError("", "this build has no .xlsx export");
  RefuseOutputOverInput(fileName, outName);
  // The attribute names file is protected as well, since the export is written after it has been
  // read.
  RefuseOutputOverInput(attributeNamesPath, outName);
  const SaveFile save(fileName);

  const std::vector<std::string> names =
      AttributeNamesWithWarning(attributeNamesPath, "the attribute columns keep their built-in names", err);

  const std::vector<const Player*> players(save.Players.begin(), save.Players.end());
  const ExportTable table = MakeExportTable(players, DefaultExportColumns(), names);
  // HTML export receives the save's file name, while XLS and XLSX receive the name without its
  // extension.
  const std::filesystem::path savePath = PathFromUtf8(fileName);
  switch (format) {
    case ExportFormat::efText: WriteTextExport(table, outName); break;
    case ExportFormat::efHtml: WriteHtmlExport(table, outName, Utf8FromPath(savePath.filename())); break;
    case ExportFormat::efXls: WriteXlsExport(table, outName, Utf8FromPath(savePath.stem())); break;
    case ExportFormat::efXlsx: WriteXlsxExport(table, outName, Utf8FromPath(savePath.stem())); break;
  }
}

void ImportCommand(const std::string& fileName, const std::string& tableName, bool dryRun, std::ostream& out,
                   std::ostream& err) {
  SaveFile save(fileName);
  // The whole table is checked against the loaded players before any player changes.
  const ImportPlan plan = PlanTableImport(ReadTableFile(tableName), save.Players);
  if (!plan.Problems.empty()) {
    // At most kMaxProblemLines problems are printed; for example, with a cap of 20, 25 problems
    // give 20 lines and then "5 more problems".
    const size_t shown = std::min(plan.Problems.size(), kMaxProblemLines);
    for (size_t i = 0; i < shown; ++i) err << "qvl: " << tableName << ": " << plan.Problems[i].Describe() << '\n';
    if (plan.Problems.size() > shown)
      err << "qvl: " << tableName << ": " << plan.Problems.size() - shown << " more problems\n";
    // Any problem at all aborts the import, so the save is never partly changed.
    throw UsageError(fileName, "not changed: the table has " + std::to_string(plan.Problems.size()) +
                                   (plan.Problems.size() == 1 ? " problem" : " problems"));
  }
  const std::string counts =
      std::to_string(plan.Players.size()) + " players, " + std::to_string(plan.ValueCount()) + " values";
  if (dryRun) {
    for (const PlayerChange& change : plan.Players)
      for (const std::string& line : DescribeChanges(change)) out << line << '\n';
    out << "would change: " << counts << '\n';
    return;
  }
  // An import that changes no player does not rewrite the file, but it still reports zero counts.
  if (!plan.Players.empty()) {
    ApplyTableImport(plan, save.Players);
    save.Save();
  }
  out << "changed: " << counts << '\n';
}

namespace {

nlohmann::ordered_json ValueJson(const TableValue& value) {
  // A TableValue holds either a whole number or a Latin-1 string; numbers stay JSON numbers and
  // strings are converted to UTF-8.
  if (const auto* number = std::get_if<int64_t>(&value)) return *number;
  return Latin1ToUtf8(std::get<std::string>(value));
}

std::string ValueText(const TableValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  // Strings are quoted so that the text 7 and the number 7 read differently in a change line.
  return "\"" + Latin1ToUtf8(std::get<std::string>(value)) + "\"";
}

nlohmann::ordered_json LoneJson(const LonePlayer& player) {
  return {{"slot", player.Slot},
          {"firstName", Latin1ToUtf8(player.FirstName)},
          {"lastName", Latin1ToUtf8(player.LastName)}};
}

void PrintDiffJson(const SaveDifference& difference, std::ostream& out) {
  nlohmann::ordered_json json;
  auto& changed = json["changed"] = nlohmann::ordered_json::array();
  for (const PlayerDifference& player : difference.Changed) {
    nlohmann::ordered_json entry{{"slot", player.Slot},
                                 {"firstName", Latin1ToUtf8(player.FirstName)},
                                 {"lastName", Latin1ToUtf8(player.LastName)}};
    auto& changes = entry["changes"] = nlohmann::ordered_json::array();
    for (const ValueDifference& value : player.Values)
      changes.push_back({{"field", value.Column->Key}, {"old", ValueJson(value.Old)}, {"new", ValueJson(value.New)}});
    changed.push_back(std::move(entry));
  }
  auto& onlyInOld = json["onlyInOld"] = nlohmann::ordered_json::array();
  for (const LonePlayer& player : difference.OnlyInOld) onlyInOld.push_back(LoneJson(player));
  auto& onlyInNew = json["onlyInNew"] = nlohmann::ordered_json::array();
  for (const LonePlayer& player : difference.OnlyInNew) onlyInNew.push_back(LoneJson(player));
  // "players" counts the players with changes; "values" counts their changed values across all of
  // them.
  json["players"] = difference.Changed.size();
  json["values"] = difference.ValueCount();
  json["otherBytesDiffer"] = difference.OtherBytesDiffer;
  out << json.dump() << '\n';
}

// One line per changed value and per lone player, all in slot order.
void PrintDiffText(const SaveDifference& difference, std::ostream& out) {
  // First and last name are joined with a space before conversion, matching the players' FullName
  // form.
  const auto name = [](const std::string& first, const std::string& last) { return Latin1ToUtf8(first + " " + last); };
  std::vector<std::pair<int32_t, std::string>> lines;
  for (const PlayerDifference& player : difference.Changed)
    for (const ValueDifference& value : player.Values)
      lines.emplace_back(player.Slot, "slot " + std::to_string(player.Slot) + " (" +
                                          name(player.FirstName, player.LastName) + "): " +
                                          std::string(value.Column->Key) + " " + ValueText(value.Old) + " -> " +
                                          ValueText(value.New));
  for (const LonePlayer& player : difference.OnlyInOld)
    lines.emplace_back(player.Slot, "slot " + std::to_string(player.Slot) + ": only in OLD (" +
                                        name(player.FirstName, player.LastName) + ")");
  for (const LonePlayer& player : difference.OnlyInNew)
    lines.emplace_back(player.Slot, "slot " + std::to_string(player.Slot) + ": only in NEW (" +
                                        name(player.FirstName, player.LastName) + ")");
  // Each slot's lines come from one list, so a stable sort keeps their order.
  std::ranges::stable_sort(lines, {}, &std::pair<int32_t, std::string>::first);
  for (const auto& line : lines) out << line.second << '\n';
  out << difference.Changed.size() << " players differ in " << difference.ValueCount() << " values; "
      << difference.OnlyInOld.size() << " only in OLD, " << difference.OnlyInNew.size() << " only in NEW; "
      << (difference.OtherBytesDiffer ? "other bytes differ" : "other bytes are the same") << '\n';
}

}  // namespace

void DiffCommand(const std::string& oldName, const std::string& newName, bool json, std::ostream& out) {
  // Both saves are loaded completely before they are compared, so an unreadable NEW file fails
  // before any output.
  const SaveFile oldSave(oldName);
  const SaveFile newSave(newName);
  const SaveDifference difference = CompareSaves(oldSave, newSave);
  if (json) {
    PrintDiffJson(difference, out);
  } else {
    PrintDiffText(difference, out);
  }
}

void DemoCommand(const std::string& outName, SaveFileKind kind, bool force) {
  std::error_code ec;
  // The error_code overload of exists returns false when the check itself fails, so such a path is
  // treated as free; --force skips the check altogether.
  if (!force && std::filesystem::exists(PathFromUtf8(outName), ec))
    throw UsageError(outName, "already exists; --force replaces it with the demo");
  // The demo image is built in memory and written atomically, so an existing file is replaced all
  // at once.
  WriteFileAtomically(outName, MakeDemoSave(kind));
}

}  // namespace qvl
