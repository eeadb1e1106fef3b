/*
 * Parses one qvl command line with CLI11, runs the matching command of Commands.h and turns
 * whatever it raises into a single "qvl: ..." line on err plus an exit code. Every subcommand is
 * declared up front. Their options write into locals, and several subcommands share fileName,
 * outName and slot; this works because exactly one subcommand can parse. After parsing, a chain of
 * parsed() tests calls that one command. The catch clauses map FileError and other failures to 1,
 * and UsageError and RangeError to 2. Help and parse errors go through app.exit.
 */
#include "cli/RunQvl.h"

#include <CLI/CLI.hpp>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "data/AttributeNames.h"
#include "data/Errors.h"
#include "data/GlobalUpdate.h"

namespace qvl {

namespace {

// Returned for FileError, std::bad_alloc and any other std::exception that a command lets escape.
constexpr int kExitFile = 1;
// Returned for parse errors other than help, UsageError and RangeError, the cases RunQvl.h calls
// bad usage or a value that does not fit.
constexpr int kExitUsage = 2;

// The attribute ranges come from AttributeRangeFor, which the command obeys.
std::string RangeText(AttributeRange range) {
  // Prints both ends of the range joined by two dots; for example, a range with minimum 0 and
  // maximum 99 prints as "0..99".
  return std::to_string(range.MinAttributeValue) + ".." + std::to_string(range.MaxAttributeValue);
}

// Built at run time rather than as a literal so that the two ranges shown in the help come from
// the same AttributeRangeFor calls as the limits. As the text describes it, with value 70 and V 10
// the results are 77 (percentage), 80 (equal) and 10 (fixed); with value 25 and V 10 the
// percentage step gives 25 + round(2.5) = 27, because the tie goes to even.
std::string GlobalFooter() {
  return "Chooses all players of the file (narrowed by --tiers and --positions) or the\n"
         "players of --slots, and recomputes every chosen attribute of each of them:\n"
         "  percentage  value + round(value * V / 100), ties to even\n"
         "  equal       value + V\n"
         "  fixed       V\n"
         "then caps the result at --max, raises it to --min (--min wins when it is the\n"
         "larger) and keeps it within " +
         RangeText(AttributeRangeFor(false)) + " (" + RangeText(AttributeRangeFor(true)) +
         " with --large-values). The file is\n"
         "saved, and \"changed: N\" reports how many chosen players had at least one\n"
         "attribute whose value actually changed.\n"
         "--dry-run saves nothing and prints \"would change: P players, V values (K lowered\n"
         "by the limits, L raised by the limits, U unchanged)\": a value counts as lowered\n"
         "(raised) when --min, --max or the range made it lower (higher) than the\n"
         "arithmetic gave, whether or not it changes; U counts the chosen values that stay.\n"
         "--json prints the same as one JSON object in place of either line, with every\n"
         "changed value in slot order, then attribute order:\n"
         "  {\"players\": P, \"values\": V, \"lowered\": K, \"raised\": L, \"unchanged\": U,\n"
         "   \"changes\": [{\"slot\": 12, \"attribute\": 4, \"old\": 70, \"new\": 77}, ...]}";
}

}  // namespace

int RunQvl(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // An argc below 1 means argv[0] cannot be read as the program name, so parsing falls back to
  // this array. It is static so that the pointer stays valid for the rest of the call.
  static const char* const kNoArguments[] = {"qvl", nullptr};
  if (argc < 1) {
    argc = 1;
    argv = kNoArguments;
  }

  CLI::App app{"Reads and edits the player data of the game's roster (.ROS) and franchise (.FXG)\n"
               "save files. The game signs its saves; a file changed here must be re-signed\n"
               "before the game accepts it.",
               "qvl"};
  // Exactly one subcommand must be given. This is what lets the subcommands share fileName,
  // outName and slot, and it makes the if-else chain after parsing run exactly one command.
  app.require_subcommand(1);
  app.footer(
      "Files are never lost or misdirected:\n"
      "  - a save that is not a regular file (a FIFO, a device, a folder) or is larger\n"
      "    than 64 MB is refused before it is read;\n"
      "  - a read-only save is never written, whoever runs qvl;\n"
      "  - a save that another program changed while qvl worked on it is not written;\n"
      "  - an output that is the save itself (under any name or link) is refused, and\n"
      "    'demo' replaces an existing file only with --force;\n"
      "  - an output that is a device or a FIFO with a reader is written into, never\n"
      "    replaced; any other special file is refused;\n"
      "  - a save keeps its mode, owner and group, and a file with several hard links\n"
      "    is written in place after a backup copy of its old contents (QVL_BACKUP_FOLDER,\n"
      "    or Backups beside qvl, or the user's data folder).\n"
      "Exit status: 0 success, 1 a file cannot be read or written or is no supported save,\n"
      "2 bad usage, a value that does not fit (Photo 0, an output that is the save) or a\n"
      "table to import that has problems.");
  // Gives parse errors the same "qvl: " prefix as command errors, followed by a pointer to --help.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "qvl: " + std::string(e.what()) + "\nRun with --help for more information.\n";
  });

  // Shared by every subcommand that takes a save file or an output file. outName serves
  // export-player, export and demo.
  std::string fileName, outName;
  // Both set and export-player mark SLOT as required, so the 0 default never reaches a command.
  int slot = 0;

  CLI::App* info = app.add_subcommand("info", "Print the kind, the player table offset and the player count");
  info->add_option("FILE", fileName, "Save file")->required();

  bool json = false;
  std::string listFormat = "text";
  CLI::App* list = app.add_subcommand("list", "List the players in slot order");
  list->add_option("FILE", fileName, "Save file")->required();
  // IsMember limits listFormat to the three keys of kListFormats, so the lookup after parsing
  // always finds one. The default "text" is among them.
  CLI::Option* listFormatOption = list->add_option("--format", listFormat, "text (default), json or csv")
                                      ->check(CLI::IsMember({"text", "json", "csv"}));
  // --json is a second spelling of --format json and may not be combined with --format. After
  // parsing, --json is checked first.
  list->add_flag("--json", json, "The same as --format json")->excludes(listFormatOption);
  list->footer("  text  an aligned table of the players' main values\n"
               "  json  a JSON array with every field of every player, one player per line\n"
               "  csv   the table 'import' reads back: SlotIndex, FirstName, LastName, the named\n"
               "        fields of 'list --json', Attribute1..31 and Ability0..73 as stored\n"
               "        numbers; comma-separated, UTF-8 (with a byte-order mark), LF line ends");

  std::vector<std::string> assignments;
  CLI::App* set = app.add_subcommand("set", "Set fields of one player and save");
  set->add_option("FILE", fileName, "Save file")->required();
  set->add_option("SLOT", slot, "Slot of the player (0..1553)")->required();
  set->add_option("FIELD=VALUE", assignments, "A field of 'list --json', AttributeN (1..31) or AbilityK (0..73)")
      ->required();
  set->footer("Every named field of 'list --json' can be set except SlotIndex, FirstName, LastName,\n"
              "PlayerType and AbilitiesText. Each value must fit its bit group; nothing is saved\n"
              "unless every assignment fits.");

  // Options write straight into the request. Only Type is filled in later, from typeName, after
  // parsing.
  GlobalRequest global;
  std::string typeName;
  CLI::App* globalCmd = app.add_subcommand("global", "Change attributes of many players at once and save");
  globalCmd->footer(GlobalFooter());
  globalCmd->add_option("FILE", global.FileName, "Save file")->required();
  globalCmd->add_option("--type", typeName, "How to change the attributes")
      ->required()
      ->check(CLI::IsMember({"percentage", "equal", "fixed"}));
  globalCmd->add_option("--value", global.Value, "Percent, amount or fixed value (0 or more)")->required();
  globalCmd->add_flag("--minus", global.Minus, "Subtract instead of add (percentage and equal)");
  // Left as nullopt when the option is not given, which the help describes as the range's minimum
  // (or, for --max, its maximum).
  globalCmd->add_option("--min", global.Lo, "Lower limit (default: the range's minimum)");
  globalCmd->add_option("--max", global.Hi, "Upper limit (default: the range's maximum)");
  globalCmd->add_option("--attributes", global.Attributes, "\"all\" or attribute numbers 1..31, comma-separated")
      ->required();
  // global and stats narrow the players alike.
  const std::string tiersHelp = "Tier codes 0..3 (0 none, 1 gold, 2 silver, 3 bronze)";
  const std::string positionsHelp = "Position codes 0..16";
  // Both filters stay nullopt when not given; the header describes that as all players.
  CLI::Option* tiers = globalCmd->add_option("--tiers", global.Tiers, tiersHelp);
  CLI::Option* positions = globalCmd->add_option("--positions", global.Positions, positionsHelp);
  // A request names either explicit slots or filters, never both, so CLI11 rejects --slots
  // together with --tiers or --positions as a usage error.
  globalCmd->add_option("--slots", global.Slots, "Change exactly the players in these slots")
      ->excludes(tiers)
      ->excludes(positions);
  // The maximum shown in the help is read from the same AttributeRangeFor(true) that the footer
  // shows for --large-values.
  globalCmd->add_flag("--large-values", global.LargeValues,
                      "Allow attribute values up to " + std::to_string(AttributeRangeFor(true).MaxAttributeValue));
  globalCmd->add_flag("--dry-run", global.DryRun, "Print what would change, and save nothing");
  globalCmd->add_flag("--json", global.Json, "Print the changes as one JSON object");

  // These are kept separate from global's request so that stats passes its own filters, with
  // nullopt meaning all players.
  std::optional<std::string> statsTiers, statsPositions;
  bool statsJson = false;
  CLI::App* stats = app.add_subcommand("stats", "Print the distribution of every attribute per position");
  stats->add_option("FILE", fileName, "Save file")->required();
  stats->add_option("--tiers", statsTiers, tiersHelp);
  stats->add_option("--positions", statsPositions, positionsHelp);
  stats->add_flag("--json", statsJson, "Print one JSON object");
  stats->footer(
      "For the players of the file (narrowed by --tiers and --positions as in 'global'),\n"
      "per position code that has players and for all of them together: the count and,\n"
      "for each of the 31 attributes, the stored values' minimum, first quartile, median,\n"
      "third quartile, maximum and mean. Quartiles interpolate linearly between the\n"
      "closest ranks (spreadsheets' QUARTILE.INC); the mean is rounded to 2 decimals.\n"
      "The text is a table per attribute, named from ConfigFiles/QVLAttributes.txt\n"
      "beside qvl; --json prints\n"
      "  {\"players\": N, \"groups\": [{\"position\": 0, \"positionText\": \"QB\", \"count\": 57,\n"
      "    \"attributes\": {\"Attribute1\": {\"min\": 40, \"q1\": 55, \"median\": 63, \"q3\": 70.5,\n"
      "    \"max\": 99, \"mean\": 62.42}, ...}}, ...], \"all\": {\"count\": N, \"attributes\": {...}}}");

  CLI::App* resave = app.add_subcommand("resave", "Open and save without any edit");
  resave->add_option("FILE", fileName, "Save file")->required();

  CLI::App* exportPlayer = app.add_subcommand("export-player", "Write one player's 332-byte record to a file");
  exportPlayer->add_option("FILE", fileName, "Save file")->required();
  exportPlayer->add_option("SLOT", slot, "Slot of the player (0..1553)")->required();
  exportPlayer->add_option("OUT", outName, "Player file to write")->required();

  std::string tableName;
  // Belongs to import only. global has its own DryRun in the request.
  bool dryRun = false;
  CLI::App* import = app.add_subcommand("import", "Change players from a table edited in a spreadsheet and save");
  import->add_option("FILE", fileName, "Save file")->required();
  import->add_option("TABLE", tableName, "CSV table, as 'list --format csv' writes it")->required();
  import->add_flag("--dry-run", dryRun, "Print every change the table makes, and save nothing");
  import->footer(
      "The table's first line names SlotIndex and any other columns of 'list --format csv',\n"
      "in any order; cells are separated by commas or semicolons (judged from that line),\n"
      "quoted or not, in UTF-8 with or without a byte-order mark. Each row names a player by\n"
      "SlotIndex. An empty cell, or one equal to the stored value, changes nothing; any other\n"
      "cell sets its field by the rules of 'set'. FirstName, LastName and PlayerType only\n"
      "identify the player and cannot change.\n"
      "Everything is checked first: an unknown column, a cell that is not a whole number or\n"
      "does not fit, a changed name, a slot without a player or given twice each print a line\n"
      "(at most " + std::to_string(kMaxProblemLines) + ", then a count), exit 2, and the save stays as it was. Otherwise all\n"
      "changes are saved at once and \"changed: P players, V values\" is printed.\n"
      "Round trip: qvl list FILE --format csv > T.csv; edit T.csv; qvl import FILE T.csv --dry-run;\n"
      "qvl import FILE T.csv");

  std::string newName;
  bool diffJson = false;
  CLI::App* diff = app.add_subcommand("diff", "Compare the players of two saves slot by slot");
  // OLD goes into fileName, so any error without a file name of its own, in the handlers below,
  // names the old save.
  diff->add_option("OLD", fileName, "Save file")->required();
  diff->add_option("NEW", newName, "Save file")->required();
  diff->add_flag("--json", diffJson, "Print one JSON object");
  diff->footer(
      "Compares every column of 'list --format csv' but SlotIndex. Prints for each player whose\n"
      "values differ one line per field, \"slot 12 (First Last): Jersey 15 -> 7\"; for a slot\n"
      "holding a player in one file only \"slot 40: only in OLD (First Last)\" (or NEW); and\n"
      "last \"P players differ in V values; A only in OLD, B only in NEW; other bytes differ\"\n"
      "(or \"are the same\": every byte outside the records of the slots holding players).\n"
      "Exits 0 whenever both files could be read.");

  // Has no default: --format is required, and IsMember limits it to the four keys of kFormats.
  std::string formatName;
  CLI::App* exportGrid =
      app.add_subcommand("export", "Write all players as a table: semicolon-separated text, HTML or Excel");
  exportGrid->add_option("FILE", fileName, "Save file")->required();
  exportGrid->add_option("OUT", outName, "File to write, created or replaced; the name is kept as given")->required();
  exportGrid->add_option("--format", formatName, "Kind of file to write")
      ->required()
      ->check(CLI::IsMember({"text", "html", "xls", "xlsx"}));
  exportGrid->footer(
      "Writes every player in slot order with the columns a roster window shows when\n"
      "it opens, as the grid shows them.\n"
      "  text  cells separated by \";\", UTF-8, CR LF line ends\n"
      "  html  one UTF-8 page\n"
      "  xls   an Excel 97-2003 workbook\n"
      "  xlsx  an Excel workbook; the same roster always gives the same bytes\n"
      "The attribute columns are named from ConfigFiles/QVLAttributes.txt beside qvl;\n"
      "names it cannot supply keep their built-in form, with a warning.");

  // IsMember allows only "roster" and "franchise", so the comparison when demo runs maps every
  // value other than "franchise" to sfRoster.
  std::string kindName = "roster";
  bool force = false;
  CLI::App* demo = app.add_subcommand("demo", "Write a demo save file with about 1,500 fictional players");
  demo->add_option("OUT", outName, "Save file to write")->required();
  demo->add_option("--kind", kindName, "roster or franchise (default roster)")
      ->check(CLI::IsMember({"roster", "franchise"}));
  demo->add_flag("--force", force, "Replace OUT when it exists (it may be an edited save)");

  try {
    // Fills every bound local and marks the chosen subcommand as parsed. No command runs until
    // this returns.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is reported as a "parse error" with the exit code 0.
    return app.exit(e, out, err) == 0 ? 0 : kExitUsage;
  }

  // Every message names the save it concerns, global's included.
  if (globalCmd->parsed()) fileName = global.FileName;
  // The handlers below are ordered from specific to general. UsageError is a std::runtime_error
  // and std::bad_alloc is a std::exception, so the final std::exception handler would catch them
  // if it came first.
  try {
    if (info->parsed()) {
      InfoCommand(fileName, out);
    } else if (list->parsed()) {
      // Built once, on first use. at() finds the key because --format was checked against the same
      // names.
      static const std::map<std::string, ListFormat> kListFormats{
          {"text", ListFormat::lfText}, {"json", ListFormat::lfJson}, {"csv", ListFormat::lfCsv}};
      // With --json, listFormat keeps its "text" default, because --format is excluded, and the
      // JSON form is chosen here instead.
      ListCommand(fileName, json ? ListFormat::lfJson : kListFormats.at(listFormat), out);
    } else if (set->parsed()) {
      SetCommand(fileName, slot, assignments);
    } else if (globalCmd->parsed()) {
      static const std::map<std::string, UpdateType> kTypes{{"percentage", UpdateType::utPercentage},
                                                             {"equal", UpdateType::utEqual},
                                                             {"fixed", UpdateType::utFixed}};
      // typeName is required and checked by IsMember, so at() finds it; the result completes the
      // request before it is passed on.
      global.Type = kTypes.at(typeName);
      GlobalCommand(global, out);
    } else if (stats->parsed()) {
      // Text output names the attributes from the file at this path. A warning about that file
      // goes to err and does not end the command.
      StatsCommand(fileName, statsTiers, statsPositions, statsJson, AttributeNameFilePath(), out, err);
    } else if (resave->parsed()) {
      ResaveCommand(fileName);
    } else if (exportPlayer->parsed()) {
      ExportPlayerCommand(fileName, slot, outName);
    } else if (exportGrid->parsed()) {
      static const std::map<std::string, ExportFormat> kFormats{
          {"text", ExportFormat::efText},
          {"html", ExportFormat::efHtml},
          {"xls", ExportFormat::efXls},
          {"xlsx", ExportFormat::efXlsx}};
      ExportCommand(fileName, outName, kFormats.at(formatName), AttributeNameFilePath(), err);
    } else if (import->parsed()) {
      ImportCommand(fileName, tableName, dryRun, out, err);
    } else if (diff->parsed()) {
      DiffCommand(fileName, newName, diffJson, out);
    } else if (demo->parsed()) {
      // The --kind check leaves only these two names, and --force is passed on so that DemoCommand
      // can refuse an existing OUT.
      DemoCommand(outName, kindName == "franchise" ? sfFranchise : sfRoster, force);
    }
    // Reached once the chosen command returns without throwing. Since exactly one subcommand
    // parsed, exactly one command ran.
    return 0;
  } catch (const FileError& e) {
    // The name comes from the error, not from fileName, so a failure on diff's NEW file or on an
    // output file names that file. An empty Reason() falls back to what().
    err << "qvl: " << e.FileName() << ": " << (e.Reason().empty() ? e.what() : e.Reason()) << '\n';
    return kExitFile;
  } catch (const UsageError& e) {
    // A value that does not fit is still about the file being edited.
    const std::string& about = e.FileName().empty() ? fileName : e.FileName();
    // For example, an empty name gives "qvl: message", while a name such as A.ROS gives "qvl:
    // A.ROS: message".
    err << "qvl: " << (about.empty() ? "" : about + ": ") << e.what() << '\n';
    return kExitUsage;
  } catch (const RangeError& e) {
    // Only a player field can raise it, and every field was checked first;
    // it still means "this value does not fit", never a file problem.
    err << "qvl: " << fileName << ": " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    err << "qvl: " << (fileName.empty() ? "" : fileName + ": ") << "not enough memory\n";
    return kExitFile;
  } catch (const std::exception& e) {
    // Any other failure, including a std::out_of_range thrown by a map lookup, counts as a
    // file-level failure and exits with 1.
    err << "qvl: " << (fileName.empty() ? "" : fileName + ": ") << e.what() << '\n';
    return kExitFile;
  }
}

}  // namespace qvl
