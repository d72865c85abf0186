// --json: every line a command prints on stdout is an event that the
// published schema accepts, on a pipe and on a terminal alike, and the last
// one is the result with the exit code.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "cli_fixture.h"
#include "json_schema_check.h"
#include "temp_dir.h"
#include "test_files.h"
#include "tool_paths.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

std::string ReadSourceFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const json& EventSchema() {
  static const json schema = json::parse(ReadSourceFile(LUMORA_EVENT_SCHEMA));
  return schema;
}

// Every line of out as an event the schema accepts; a line that is not one
// fails the test with the line.
std::vector<json> Events(const std::string& out) {
  std::vector<json> events;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const json event = json::parse(line, nullptr, false);
    if (event.is_discarded()) {
      ADD_FAILURE() << "not a JSON line on stdout: " << line;
      continue;
    }
    for (const std::string& error : SchemaErrors(EventSchema(), event)) {
      ADD_FAILURE() << error << "\n  in " << line;
    }
    events.push_back(event);
  }
  if (!out.empty() && out.back() != '\n') ADD_FAILURE() << "stdout ends inside a line: " << out;
  return events;
}

bool HasEvent(const std::vector<json>& events, const std::string& name) {
  for (const json& event : events) {
    if (event["event"] == name) return true;
  }
  return false;
}

// ---- the schema checker itself: it must refuse what the program must not print

struct SchemaCase {
  const char* name;
  const char* line;
  bool valid;
};

const SchemaCase kSchemaCases[] = {
    {"a progress event",
     R"({"event":"progress","schema":1,"port":"p","item":"CP850","row":6,)"
     R"("index":1,"count":1,"bytes":0,"of":10,"rate":0,"eta_s":null})",
     true},
    {"a member the schema does not name", R"({"event":"result","schema":1,"exit_code":0,"x":1})",
     false},
    {"a number as text", R"({"event":"result","schema":1,"exit_code":"0"})", false},
    {"an event of no name in the schema", R"({"event":"nonsense","schema":1})", false},
    {"a required member missing", R"({"event":"message","schema":1,"level":"info"})", false},
    {"a level outside its list", R"({"event":"message","schema":1,"level":"loud","text":""})",
     false},
    {"another schema version", R"({"event":"result","schema":2,"exit_code":0})", false},
    {"a unit without its steps",
     R"({"event":"unit_end","schema":1,"port":"p","unit":{"time":"t","port":"p"}})", false},
};

class EventSchemaTest : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(EventSchemaTest, AcceptsOnlyWhatItDescribes) {
  const std::vector<std::string> errors = SchemaErrors(EventSchema(), json::parse(GetParam().line));
  EXPECT_EQ(errors.empty(), GetParam().valid) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Lines, EventSchemaTest, ::testing::ValuesIn(kSchemaCases), CaseName());

// The page describes every event the schema knows.
TEST(EventSchemaDocument, NamesEveryEvent) {
  const std::string page = ReadSourceFile(LUMORA_EVENT_PAGE);
  ASSERT_FALSE(page.empty());
  for (const auto& [name, event] : EventSchema()["$defs"].items()) {
    EXPECT_NE(page.find("`" + name + "`"), std::string::npos) << name;
  }
}

// ---- every command

constexpr int kAnyExit = -1;

struct CommandCase {
  std::string name;
  std::vector<std::string> args;  // "{DIR}" stands for the test's folder
  bool onDisplay;                 // --port of a simulated display comes first
  std::string resultEvent;        // an event the command must send ("" none)
  int exitCode;                   // kAnyExit: 0 or 1, as the machine it runs on has it
  bool terminal = false;          // stdout is a terminal, not a pipe
};

std::vector<CommandCase> Commands() {
  const std::vector<CommandCase> base = {
      {"version", {"version"}, true, "version", 0},
      {"clear", {"clear"}, true, "", 0},
      {"text", {"text", "Hello"}, true, "", 0},
      {"brightness", {"brightness", "60"}, true, "", 0},
      {"charset", {"charset", "--interchar", "USA"}, true, "", 0},
      {"restart", {"restart"}, true, "", 0},
      {"settings download", {"settings", "download"}, true, "", 0},
      {"settings save", {"settings", "save", "{DIR}/saved.ini"}, false, "", 0},
      {"detect", {"detect"}, true, "speed", 0},
      {"flash", {"flash", "USA", "{DIR}/USA.bin", "--fast"}, true, "item_end", 0},
      {"format", {"format", "--yes"}, true, "", 0},
      {"fonts", {"fonts", "--only", "USA", "--fast"}, true, "progress", 0},
      {"identify", {"identify"}, true, "identify", 0},
      {"pattern", {"pattern", "20"}, true, "", 0},
      {"doctor", {"doctor"}, true, "doctor_end", kAnyExit},
      {"profile check", {"profile", "check", "{DIR}/profile.json"}, false, "plan", 0},
      {"apply", {"apply", "{DIR}/profile.json"}, true, "unit_end", 0},
      {"apply dry run", {"apply", "{DIR}/profile.json", "--dry-run"}, true, "plan", 0},
      {"ports probed", {"ports", "--probe"}, true, "port", 0},
      {"ports", {"ports"}, false, "", 0},
      {"catalogue", {"catalogue"}, false, "catalogue", 0},
      {"flash items", {"catalogue", "--flash"}, false, "flash_items", 0},
      {"settings defaults", {"settings", "defaults"}, false, "settings", 0},
      {"preview", {"preview", "Hello"}, false, "preview", 0},
      {"glyph list", {"glyph", "list"}, false, "glyph", 0},
      {"glyph cells", {"glyph", "cells", "--codepage", "CP437"}, false, "glyph_cell", 0},
      {"no display", {"--port", "{DIR}/no-such-port", "version"}, false, "message", 1},
      {"wrong command line", {"version", "--no-such-option"}, false, "message", 2},
  };
  std::vector<CommandCase> all;
  for (const bool terminal : {false, true}) {
    for (CommandCase c : base) {
      c.terminal = terminal;
      c.name += terminal ? " on a terminal" : " in a pipe";
      all.push_back(c);
    }
  }
  return all;
}

class CliJsonTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CliJsonTest, PrintsOnlyEventsTheSchemaAccepts) {
  const CommandCase& c = GetParam();
  CliOnSim display;
  WriteTestFile(display.TempFile("USA.bin"), std::string(4800, 'x'));
  WriteTestFile(display.TempFile("profile.json"),
                R"({"lumora_profile": 1, "brightness": 60, "fonts": ["USA"]})");
  std::vector<std::string> args = {"--json"};
  if (c.onDisplay) args.insert(args.end(), {"--port", display.sim().PortPath()});
  for (std::string arg : c.args) {
    if (const size_t at = arg.find("{DIR}"); at != std::string::npos) {
      arg.replace(at, 5, display.sim().TempDir());
    }
    args.push_back(arg);
  }
  const CliResult r = c.terminal ? RunCliWithStdoutOnTerminal(args, display.sim().TempDir())
                                 : RunCli(args, display.sim().TempDir());
  if (c.exitCode == kAnyExit) {
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << Describe(r);
  } else {
    ASSERT_EQ(r.exitCode, c.exitCode) << Describe(r);
  }
  const std::vector<json> events = Events(r.out);
  ASSERT_FALSE(events.empty()) << Describe(r);
  EXPECT_EQ(events.back()["event"], "result") << r.out;
  EXPECT_EQ(events.back()["exit_code"], r.exitCode) << r.out;
  if (!c.resultEvent.empty()) {
    EXPECT_TRUE(HasEvent(events, c.resultEvent)) << r.out;
  }
  // Of a command on a display, every event but the last names its port.
  if (c.onDisplay && c.name.rfind("ports", 0) != 0) {
    for (size_t i = 0; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i].value("port", ""), display.sim().PortPath()) << events[i].dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, CliJsonTest, ::testing::ValuesIn(Commands()), CaseName());

// A result goes out as its event alone; the text people read moves to
// stderr, and --quiet keeps it off there too.
TEST(CliJson, ResultTextMovesToStderrAndQuietSilencesIt) {
  CliOnSim display;
  const CliResult text = display.Run({"version"});
  EXPECT_EQ(text.out, "30\n") << Describe(text);

  const CliResult asEvents = display.Run({"--json", "version"});
  const std::vector<json> events = Events(asEvents.out);
  ASSERT_EQ(events.size(), 2u) << asEvents.out;
  EXPECT_EQ(events[0]["version"], 30);
  EXPECT_EQ(asEvents.err, "30\n");

  const CliResult quiet = display.Run({"--json", "--quiet", "version"});
  EXPECT_EQ(quiet.out, asEvents.out);
  EXPECT_EQ(quiet.err, "");

  // Without --json, --quiet keeps the result and drops the messages, a
  // failure's too: the exit code tells.
  const CliResult quietText = display.Run({"--quiet", "version"});
  EXPECT_EQ(quietText.out, "30\n");
  EXPECT_EQ(quietText.err, "");
  const CliResult quietFailure =
      display.RunBare({"--quiet", "--port", display.TempFile("no-such-port"), "version"});
  EXPECT_EQ(quietFailure.exitCode, 1);
  EXPECT_EQ(quietFailure.out + quietFailure.err, "");
}

// A question is a message of its own level with the answer and who gave it.
TEST(CliJson, QuestionCarriesItsAnswer) {
  CliOnSim display;
  const CliResult r = display.Run({"--json", "format"});
  std::vector<json> questions;
  for (const json& event : Events(r.out)) {
    if (event["event"] == "message" && event["level"] == "question") questions.push_back(event);
  }
  ASSERT_EQ(questions.size(), 1u) << Describe(r);
  EXPECT_EQ(questions[0]["answer"], "no");
  EXPECT_EQ(questions[0]["answered_by"], "default");
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
}

// A set the display reports a wrong CRC for: its end says so with the
// display's reason, the log line is an error, and the run counts it.
TEST(CliJson, FailedItemIsAnErrorAndCountedAtTheRunsEnd) {
  CliOnSim display({"--wrong-crc", "--no-traffic"});
  const CliResult r = display.Run({"--json", "fonts", "--only", "USA", "--fast"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  json itemEnd;
  json runEnd;
  bool errorLine = false;
  for (const json& event : Events(r.out)) {
    if (event["event"] == "item_end") itemEnd = event;
    if (event["event"] == "run_end") runEnd = event;
    errorLine = errorLine || (event["event"] == "message" && event["level"] == "error" &&
                              event["text"].get<std::string>().rfind("FAILED USA", 0) == 0);
  }
  EXPECT_EQ(itemEnd.value("result", ""), "failed") << r.out;
  EXPECT_EQ(itemEnd.value("reason", ""), "CRC check error") << r.out;
  EXPECT_EQ(itemEnd.value("bytes", 0), 4800) << r.out;
  EXPECT_TRUE(errorLine) << r.out;
  EXPECT_EQ(runEnd.value("outcome", ""), "done") << r.out;
  EXPECT_EQ(runEnd.value("succeeded", -1), 0) << r.out;
  EXPECT_EQ(runEnd.value("failed", -1), 1) << r.out;
}

// A script that stops reading (a pipe into "head -1") must not end the
// program in the middle of a transfer: the set is written whole and the
// display is back at its own speed.
TEST(CliJson, ReaderThatLeavesDoesNotCutTheTransfer) {
  CliOnSim display({"--no-traffic"});
  const CliResult r =
      RunProgram({"bash", "-c", "set -o pipefail; \"$0\" \"$@\" | true", kCliPath, "--json",
                  "--port", display.sim().PortPath(), "fonts", "--only", "USA", "--fast"},
                 {"LUMORA_PORT=", "LUMORA_BAUD="}, display.sim().TempDir());
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(display.sim().State()["flash"].size(), 1u);
  const CliResult version = display.Run({"version"});
  EXPECT_EQ(version.out, "30\n") << Describe(version);
}

// The rollout station: ready, a unit plugged in and applied, ready again,
// then Ctrl-C; every line an event of the schema, the result last.
TEST(CliJson, WatchSaysReadyAndEndsEachUnit) {
  testing::TempDir home;
  const std::string profile = home.File("profile.json");
  WriteTestFile(profile, R"({"lumora_profile": 1, "brightness": 60})");
  std::unique_ptr<SimProcess> display;
  const CliResult r = RunCliWatching({"--json", "apply", profile, "--watch"}, home.path(),
                                     [&](pid_t pid, LiveOutput& live) {
                                       if (live.WaitForOut(R"({"event":"ready")")) {
                                         display = std::make_unique<SimProcess>();
                                         if (live.WaitForOut(R"({"event":"unit_end")"))
                                           live.WaitForOut(R"({"event":"ready")", 2);
                                       }
                                       kill(pid, SIGINT);
                                     });
  ASSERT_NE(display, nullptr) << Describe(r);
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  const std::vector<json> events = Events(r.out);
  std::vector<std::string> names;
  for (const json& event : events) {
    if (event["event"] != "message") names.push_back(event["event"].get<std::string>());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ready", "unit_end", "ready", "result"})) << r.out;
  for (const json& event : events) {
    if (event["event"] != "unit_end") continue;
    EXPECT_EQ(event["port"], display->PortPath());
    EXPECT_EQ(event["unit"]["result"], "ok") << event.dump();
  }
}

// Several displays at once: every event names its display, the lines of the
// runs' threads never cut into each other, each port's run ends with its own
// exit code, and the whole run's result comes last.
TEST(CliJson, SeveralPortsNameTheirPortOnEveryEvent) {
  CliOnSim first;
  SimProcess second;
  const std::string a = first.sim().PortPath();
  const std::string b = second.PortPath();
  const CliResult r =
      first.RunBare({"--json", "--port", a, "--port", b, "fonts", "--only", "USA", "--fast"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  const std::vector<json> events = Events(r.out);
  ASSERT_FALSE(events.empty()) << r.out;
  std::map<std::string, std::multiset<std::string>> eventsOfPort;
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    ASSERT_TRUE(events[i].contains("port")) << events[i].dump();
    eventsOfPort[events[i]["port"].get<std::string>()].insert(
        events[i]["event"].get<std::string>());
    if (events[i]["event"] == "port_end") {
      EXPECT_EQ(events[i]["exit_code"], 0);
    }
  }
  ASSERT_EQ(eventsOfPort.size(), 2u) << r.out;
  for (const std::string& port : {a, b}) {
    const std::multiset<std::string>& names = eventsOfPort[port];
    for (const char* name : {"progress", "item_end", "run_end", "port_end"}) {
      EXPECT_GE(names.count(name), 1u) << port << " has no " << name;
    }
    EXPECT_EQ(names.count("port_end"), 1u) << port;
  }
  EXPECT_EQ(events.back(), (json{{"event", "result"}, {"schema", 1}, {"exit_code", 0}}));
  // The summary for people is on stderr.
  EXPECT_NE(r.err.find("port"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lumora::clitest
