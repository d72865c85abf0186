/*
 * Rewrites the exceptions CLI11 throws for a bad command line into messages that name the command
 * and the choices. ExplainParseError picks a helper by the exception's type; some helpers reword
 * the exception's text with a regular expression, others ask the app for the chosen command, its
 * subcommands and the arguments left over. Those answers come from the parse, so app must be the
 * one whose parse threw. Text in none of the expected wordings is kept as CLI11 wrote it, at most
 * with a hint added.
 */
#include "cli/cli_parse_errors.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <regex>

namespace lumora {
namespace {

// The command chosen deepest on the command line ("settings download"), or
// nullptr when none was chosen.
CLI::App* ChosenCommand(CLI::App& app) {
  CLI::App* chosen = nullptr;
  // Each round steps into the first subcommand parsed at that level, and a level with none ends
  // the walk: "settings download" passes settings and returns download.
  for (CLI::App* level = &app;;) {
    const std::vector<CLI::App*> parsed = level->get_subcommands();
    if (parsed.empty()) return chosen;
    chosen = level = parsed.front();
  }
}

// Climbs from command to the root, putting each name in front of the path. The root has no parent
// and is left out, so download under settings gives "settings download"; nullptr gives an empty
// path.
std::string CommandPath(CLI::App* command) {
  std::string path;
  for (CLI::App* level = command; level != nullptr && level->get_parent() != nullptr;
       level = level->get_parent()) {
    path = path.empty() ? level->get_name() : level->get_name() + " " + path;
  }
  return path;
}

std::vector<std::string> CommandNames(CLI::App& parent) {
  std::vector<std::string> names;
  // With a filter, get_subcommands goes through the registered subcommands. Without one it gives
  // just the parsed ones, and the callers ask about a level where none was parsed.
  for (CLI::App* sub : parent.get_subcommands([](CLI::App*) { return true; })) {
    names.push_back(sub->get_name());
  }
  return names;
}

// A lone "-" does not count; "-5" and "--fast" do.
bool StartsWithDash(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// The arguments no command or option took.
std::vector<std::string> Leftovers(CLI::App& app) { return app.remaining(true); }

// Finds the first argument with a single dash, such as "-5", and quotes it in a hint; without one
// the result is empty, so callers can append it as it is. The search stops at "--", since what
// follows is already taken as plain arguments.
std::string DashHint(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (StartsWithDash(arg) && arg.rfind("--", 0) != 0) {
      return " (a text that starts with \"-\" goes after \"--\", e.g. lumora-cli text -- " + arg +
             ")";
    }
  }
  return "";
}

// A leftover word without a dash is taken for a mistyped command and named first. Failing that,
// the text depends on whether the command line stopped at the top or at a command that has
// commands of its own.
std::string MissingCommand(CLI::App& app) {
  CLI::App* chosen = ChosenCommand(app);
  CLI::App& parent = chosen != nullptr ? *chosen : app;
  const std::string choices = JoinChoices(CommandNames(parent));
  for (const std::string& arg : Leftovers(app)) {
    if (!StartsWithDash(arg))
      return "unknown command \"" + arg + "\"; the commands are: " + choices;
  }
  if (chosen == nullptr) return "no command given; the commands are: " + choices;
  return "'" + CommandPath(chosen) + "' needs one of its commands: " + choices;
}

std::string Unexpected(CLI::App& app, const std::vector<std::string>& args) {
  const std::vector<std::string> extras = Leftovers(app);
  const std::string first = extras.empty() ? std::string() : extras.front();
  CLI::App* chosen = ChosenCommand(app);
  const std::string help = chosen != nullptr ? "lumora-cli " + CommandPath(chosen) + " --help"
                                             : std::string("lumora-cli --help");
  // A stray word is an unknown command only while no command was chosen; after one it is a surplus
  // argument.
  if (chosen == nullptr && !first.empty() && !StartsWithDash(first)) {
    return "unknown command \"" + first + "\"; the commands are: " + JoinChoices(CommandNames(app));
  }
  if (StartsWithDash(first)) {
    return "unknown option \"" + first + "\" ('" + help + "' lists the options)" + DashHint(args);
  }
  return "unexpected argument \"" + first + "\" ('" + help + "' shows what it takes)";
}

// "NAME: VALUE not in {a,b,c}" -> NAME: "VALUE" is not allowed; choose a, b or c.
std::string NotAllowed(const std::string& what) {
  static const std::regex notIn(R"(^(.*): (.*) not in \{(.*)\}$)");
  std::smatch match;
  if (!std::regex_match(what, match, notIn)) return what;
  std::vector<std::string> choices;
  std::string list = match[3];
  // The bound is <= so that an empty piece after a last comma still counts. For "20,40" the pieces
  // start at 0 and 3; the second finds no comma, ends at 5, and at becomes 6, which ends the loop.
  for (size_t at = 0; at <= list.size();) {
    const size_t comma = std::min(list.find(',', at), list.size());
    choices.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return std::string(match[1]) + ": \"" + std::string(match[2]) + "\" is not allowed; choose " +
         JoinChoices(choices);
}

// The value of an option that failed to convert: CLI11 names all the
// option's values joined by commas ("x,1" for --at x 1), so the first one
// that is not a whole number is picked out; the joined text when each piece
// converts on its own (a value that held a comma itself).
std::string WrongNumber(const std::string& joined) {
  // For "1,x" the piece "1" converts and is passed over, then "x" fails and is returned.
  for (size_t at = 0; at <= joined.size();) {
    const size_t comma = std::min(joined.find(',', at), joined.size());
    const std::string piece = joined.substr(at, comma - at);
    int number = 0;
    if (!CLI::detail::lexical_cast(piece, number)) return piece;
    at = comma + 1;
  }
  return joined;
}

// "Could not convert: NAME = VALUE" -> NAME: "VALUE" is not a whole number.
std::string NotANumber(const std::string& what) {
  static const std::regex convert(R"(^Could not convert: (.*) = (.*)$)");
  std::smatch match;
  if (!std::regex_match(what, match, convert)) return what;
  return std::string(match[1]) + ": \"" + WrongNumber(match[2]) + "\" is not a whole number";
}

// "NAME: At least 2 required but received 1" / "NAME: 1 required TYPE missing".
std::string TooFewValues(const std::string& what) {
  static const std::regex atLeast(R"(^(.*): At least (\d+) required but received (\d+)$)");
  static const std::regex missing(R"(^(.*): (\d+) required (.*) missing$)");
  std::smatch match;
  if (std::regex_match(what, match, atLeast)) {
    return std::string(match[1]) + " needs " + std::string(match[2]) + " values, got " +
           std::string(match[3]);
  }
  // "--baud: 1 required INT missing" becomes "--baud needs a value (INT)"; the count is matched
  // but not shown.
  if (std::regex_match(what, match, missing)) {
    return std::string(match[1]) + " needs a value (" + std::string(match[3]) + ")";
  }
  return what;
}

std::string Required(CLI::App& app, const std::string& what, const std::vector<std::string>& args) {
  // This test must come first: CLI11 reports a missing subcommand as "A subcommand is required",
  // which the pattern below would match too.
  if (what.find("subcommand") != std::string::npos) return MissingCommand(app);
  static const std::regex isRequired(R"(^(.*) is required$)");
  std::smatch match;
  CLI::App* chosen = ChosenCommand(app);
  if (chosen == nullptr || !std::regex_match(what, match, isRequired)) return what + DashHint(args);
  return "'" + CommandPath(chosen) + "' needs " + std::string(match[1]) + DashHint(args);
}

}  // namespace

std::string JoinChoices(const std::vector<std::string>& choices) {
  std::string out;
  for (size_t i = 0; i < choices.size(); ++i) {
    // The separator goes in front of a choice, " or " before the last: two give "a or b", one
    // stands alone, none gives an empty string.
    if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
    out += choices[i];
  }
  return out;
}

std::string ExplainParseError(CLI::App& app, const CLI::ParseError& error,
                              const std::vector<std::string>& args) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return Required(app, what, args);
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return Unexpected(app, args);
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return NotAllowed(what);
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) return NotANumber(what);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    return TooFewValues(what);
  }
  return what;
}

}  // namespace lumora
