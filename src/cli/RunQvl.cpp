#include "cli/RunQvl.h"

#include <CLI/CLI.hpp>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "data/AttributeNames.h"
#include "data/Errors.h"
#include "data/GlobalUpdate.h"

namespace qvl {

namespace {

constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

// The attribute ranges come from AttributeRangeFor, which the command obeys.
std::string RangeText(AttributeRange range) {
  return std::to_string(range.MinAttributeValue) + ".." + std::to_string(range.MaxAttributeValue);
}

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
         "attribute whose value actually changed.";
}

}  // namespace

int RunQvl(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  static const char* const kNoArguments[] = {"qvl", nullptr};
  if (argc < 1) {
    argc = 1;
    argv = kNoArguments;
  }

  CLI::App app{"Reads and edits the player data of the game's roster (.ROS) and franchise (.FXG)\n"
               "save files. The game signs its saves; a file changed here must be re-signed\n"
               "before the game accepts it.",
               "qvl"};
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
      "2 bad usage or a value that does not fit (Photo 0, an output that is the save).");
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "qvl: " + std::string(e.what()) + "\nRun with --help for more information.\n";
  });

  std::string fileName, outName;
  int slot = 0;

  CLI::App* info = app.add_subcommand("info", "Print the kind, the player table offset and the player count");
  info->add_option("FILE", fileName, "Save file")->required();

  bool json = false;
  CLI::App* list = app.add_subcommand("list", "List the players in slot order");
  list->add_option("FILE", fileName, "Save file")->required();
  list->add_flag("--json", json, "Print a JSON array with every field of every player");

  std::vector<std::string> assignments;
  CLI::App* set = app.add_subcommand("set", "Set fields of one player and save");
  set->add_option("FILE", fileName, "Save file")->required();
  set->add_option("SLOT", slot, "Slot of the player (0..1553)")->required();
  set->add_option("FIELD=VALUE", assignments, "A field of 'list --json', AttributeN (1..31) or AbilityK (0..73)")
      ->required();
  set->footer("Every named field of 'list --json' can be set except SlotIndex, FirstName, LastName,\n"
              "PlayerType and AbilitiesText. Each value must fit its bit group; nothing is saved\n"
              "unless every assignment fits.");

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
  globalCmd->add_option("--min", global.Lo, "Lower limit (default: the range's minimum)");
  globalCmd->add_option("--max", global.Hi, "Upper limit (default: the range's maximum)");
  globalCmd->add_option("--attributes", global.Attributes, "\"all\" or attribute numbers 1..31, comma-separated")
      ->required();
  CLI::Option* tiers =
      globalCmd->add_option("--tiers", global.Tiers, "Tier codes 0..3 (0 none, 1 gold, 2 silver, 3 bronze)");
  CLI::Option* positions = globalCmd->add_option("--positions", global.Positions, "Position codes 0..16");
  globalCmd->add_option("--slots", global.Slots, "Change exactly the players in these slots")
      ->excludes(tiers)
      ->excludes(positions);
  globalCmd->add_flag("--large-values", global.LargeValues,
                      "Allow attribute values up to " + std::to_string(AttributeRangeFor(true).MaxAttributeValue));

  CLI::App* resave = app.add_subcommand("resave", "Open and save without any edit");
  resave->add_option("FILE", fileName, "Save file")->required();

  CLI::App* exportPlayer = app.add_subcommand("export-player", "Write one player's 332-byte record to a file");
  exportPlayer->add_option("FILE", fileName, "Save file")->required();
  exportPlayer->add_option("SLOT", slot, "Slot of the player (0..1553)")->required();
  exportPlayer->add_option("OUT", outName, "Player file to write")->required();

  std::string formatName;
  CLI::App* exportGrid =
      app.add_subcommand("export", "Write all players as a table: semicolon-separated text, HTML or Excel");
  exportGrid->add_option("FILE", fileName, "Save file")->required();
  exportGrid->add_option("OUT", outName, "File to write, created or replaced; the name is kept as given")->required();
  exportGrid->add_option("--format", formatName, "Kind of file to write")
      ->required()
      ->check(CLI::IsMember({"text", "html", "xls"}));
  exportGrid->footer(
      "Writes every player in slot order with the columns a roster window shows when\n"
      "it opens, as the grid shows them.\n"
      "  text  cells separated by \";\", UTF-8, CR LF line ends\n"
      "  html  one UTF-8 page\n"
      "  xls   an Excel 97-2003 workbook\n"
      "The attribute columns are named from ConfigFiles/QVLAttributes.txt beside qvl;\n"
      "names it cannot supply keep their built-in form, with a warning.");

  std::string kindName = "roster";
  bool force = false;
  CLI::App* demo = app.add_subcommand("demo", "Write a demo save file with about 1,500 fictional players");
  demo->add_option("OUT", outName, "Save file to write")->required();
  demo->add_option("--kind", kindName, "roster or franchise (default roster)")
      ->check(CLI::IsMember({"roster", "franchise"}));
  demo->add_flag("--force", force, "Replace OUT when it exists (it may be an edited save)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is reported as a "parse error" with the exit code 0.
    return app.exit(e, out, err) == 0 ? 0 : kExitUsage;
  }

  // Every message names the save it concerns, global's included.
  if (globalCmd->parsed()) fileName = global.FileName;
  try {
    if (info->parsed()) {
      InfoCommand(fileName, out);
    } else if (list->parsed()) {
      ListCommand(fileName, json, out);
    } else if (set->parsed()) {
      SetCommand(fileName, slot, assignments);
    } else if (globalCmd->parsed()) {
      static const std::map<std::string, UpdateType> kTypes{{"percentage", UpdateType::utPercentage},
                                                             {"equal", UpdateType::utEqual},
                                                             {"fixed", UpdateType::utFixed}};
      global.Type = kTypes.at(typeName);
      GlobalCommand(global, out);
    } else if (resave->parsed()) {
      ResaveCommand(fileName);
    } else if (exportPlayer->parsed()) {
      ExportPlayerCommand(fileName, slot, outName);
    } else if (exportGrid->parsed()) {
      static const std::map<std::string, ExportFormat> kFormats{
          {"text", ExportFormat::efText}, {"html", ExportFormat::efHtml}, {"xls", ExportFormat::efXls}};
      ExportCommand(fileName, outName, kFormats.at(formatName), AttributeNameFilePath(), err);
    } else if (demo->parsed()) {
      DemoCommand(outName, kindName == "franchise" ? sfFranchise : sfRoster, force);
    }
    return 0;
  } catch (const FileError& e) {
    err << "qvl: " << e.FileName() << ": " << (e.Reason().empty() ? e.what() : e.Reason()) << '\n';
    return kExitFile;
  } catch (const UsageError& e) {
    // A value that does not fit is still about the file being edited.
    const std::string& about = e.FileName().empty() ? fileName : e.FileName();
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
    err << "qvl: " << (fileName.empty() ? "" : fileName + ": ") << e.what() << '\n';
    return kExitFile;
  }
}

}  // namespace qvl
