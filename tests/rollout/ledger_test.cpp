// The ledger of units: a unit's JSON object and CSV line read back, the
// header and the lines kept whole on a file that other writers share or
// that a crash left cut, and a path that cannot be written refused at once.
#include "rollout/ledger.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "csv_read.h"
#include "rollout/unit_record_json.h"
#include "temp_dir.h"

namespace lumora {
namespace {

using lumora::testing::ReadCsv;
using lumora::testing::TempDir;

// A unit that failed at its fonts, with texts a CSV or JSON writer must take
// care of: a comma and quotes in the error, a line break in the model.
UnitRecord FailedUnit() {
  UnitRecord unit;
  unit.time = "2027-01-04T18:05:09+01:00";
  unit.port = "/dev/ttyUSB0";
  unit.usbIds = "0403:6001";
  unit.usbSerial = "A50285BI";
  unit.model = "HV520\nMK";
  unit.firmwareBefore = 29;
  unit.steps = {{"model", true, 0.1234, ""},
                {"firmware", true, 20.5, ""},
                {"fonts", false, 3.4, "Time Out!, said \"the display\""}};
  unit.stepsPlanned = 6;
  unit.ok = false;
  unit.seconds = 24.0246;
  unit.error = unit.steps.back().error;
  unit.standing = "The display on /dev/ttyUSB0 answers at 9600 baud, firmware version 30.";
  return unit;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(UnitRecordJson, HoldsEveryMemberWithNullsForWhatIsNotKnown) {
  const nlohmann::json failed = nlohmann::json::parse(UnitRecordJson(FailedUnit()));
  EXPECT_EQ(failed["usb_id"], "0403:6001");
  EXPECT_EQ(failed["model"], "HV520\nMK");
  EXPECT_EQ(failed["firmware_before"], 29);
  EXPECT_TRUE(failed["firmware_after"].is_null());
  EXPECT_EQ(failed["result"], "failed");
  EXPECT_EQ(failed["error"], "Time Out!, said \"the display\"");
  EXPECT_DOUBLE_EQ(failed["seconds"].get<double>(), 24.025);
  ASSERT_EQ(failed["steps"].size(), 3u);
  EXPECT_EQ(failed["steps"][0], nlohmann::json::parse(R"({"step": "model", "result": "ok",
                                                         "seconds": 0.123, "error": null})"));
  EXPECT_EQ(failed["steps"][2]["result"], "failed");
  EXPECT_EQ(failed["steps_planned"], 6);

  UnitRecord plain;  // a port that is no USB adapter, a display that never answered
  plain.port = "/dev/pts/7";
  const std::string line = UnitRecordJson(plain);
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  const nlohmann::json unknown = nlohmann::json::parse(line);
  for (const char* member :
       {"usb_id", "usb_serial", "model", "firmware_before", "firmware_after"}) {
    EXPECT_TRUE(unknown.contains(member) && unknown[member].is_null()) << member;
  }
}

TEST(UnitRecordJson, RegressionAPortNameThatIsNoUtf8StillMakesALine) {
  UnitRecord unit;
  unit.port = "/dev/tty\xff\xfe";
  const nlohmann::json parsed = nlohmann::json::parse(UnitRecordJson(unit));
  EXPECT_EQ(parsed["port"], "/dev/tty\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(UnitRecordCsv, QuotesFieldsAsRfc4180AndKeepsTheStepsInOneField) {
  const std::string line = UnitRecordCsvLine(FailedUnit());
  ASSERT_GE(line.size(), 2u);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  const auto header = ReadCsv(std::string(kLedgerCsvHeader) + "\r\n");
  const auto rows = ReadCsv(line);
  ASSERT_EQ(rows.size(), 1u) << line;
  ASSERT_EQ(rows[0].size(), header.at(0).size()) << line;
  std::map<std::string, std::string> field;
  for (size_t i = 0; i < rows[0].size(); ++i) field[header[0][i]] = rows[0][i];
  EXPECT_EQ(field["model"], "HV520\nMK");
  EXPECT_EQ(field["firmware_before"], "29");
  EXPECT_EQ(field["firmware_after"], "");
  EXPECT_EQ(field["result"], "failed");
  EXPECT_EQ(field["error"], "Time Out!, said \"the display\"");
  EXPECT_EQ(field["steps"],
            "model ok 0.123 s; firmware ok 20.500 s; fonts failed 3.400 s (Time Out!, said "
            "\"the display\")");
}

TEST(UnitLedger, AHeaderOnlyOnANewOrEmptyCsvAndWholeLinesInBoth) {
  const TempDir dir;
  const std::string json = dir.File("units.jsonl");
  const std::string csv = dir.File("units.csv");
  std::ofstream(csv).close();          // empty: still gets its header
  for (int run = 0; run < 2; ++run) {  // the second run appends to both
    UnitLedger ledger;
    ASSERT_TRUE(ledger.Open(json, csv)) << run;
    ASSERT_TRUE(ledger.Append(FailedUnit()));
  }
  const std::vector<std::string> jsonLines = Lines(ReadAll(json));
  ASSERT_EQ(jsonLines.size(), 2u);
  for (const std::string& line : jsonLines)
    EXPECT_EQ(nlohmann::json::parse(line)["port"], "/dev/ttyUSB0");
  const auto rows = ReadCsv(ReadAll(csv));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], ReadCsv(std::string(kLedgerCsvHeader) + "\r\n").at(0));
  EXPECT_EQ(rows[1], rows[2]);
}

TEST(UnitLedger, ALineCutOffBeforeIsNotJoinedToTheNext) {
  const TempDir dir;
  const std::string json = dir.File("units.jsonl");
  std::ofstream(json) << R"({"port": "/dev/ttyUSB0", "res)";  // a crash of an old writer
  UnitLedger ledger;
  ASSERT_TRUE(ledger.Open(json, ""));
  ASSERT_TRUE(ledger.Append(FailedUnit()));
  ASSERT_TRUE(ledger.Append(FailedUnit()));
  const std::vector<std::string> lines = Lines(ReadAll(json));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["result"], "failed");
  EXPECT_EQ(lines[1], lines[2]);
}

// Two ledgers on one file, as two runs of the tool, and several threads on
// each, as several ports: every line comes whole, none mixed into another.
TEST(UnitLedger, WritersSharingTheFileNeverMixTheirLines) {
  const TempDir dir;
  const std::string json = dir.File("units.jsonl");
  UnitLedger first;
  UnitLedger second;
  ASSERT_TRUE(first.Open(json, ""));
  ASSERT_TRUE(second.Open(json, ""));
  UnitRecord unit = FailedUnit();
  unit.standing.assign(20000, 'x');  // far more than PIPE_BUF, all a pipe keeps whole
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      UnitRecord own = unit;
      own.port = "/dev/ttyUSB" + std::to_string(t);
      UnitLedger& ledger = t % 2 == 0 ? first : second;
      for (int i = 0; i < kLinesEach; ++i) EXPECT_TRUE(ledger.Append(own));
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> lines = Lines(ReadAll(json));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
  for (const std::string& line : lines) {
    ASSERT_TRUE(nlohmann::json::accept(line)) << line.substr(0, 200);
  }
}

// A disk that fills up in the middle of a line: the part written is taken
// back, so the file still holds whole lines and the next unit's goes on it.
// The file size limit stands in for the full disk (the write stops at it).
TEST(UnitLedger, RegressionAFullDiskLeftHalfALine) {
  const TempDir dir;
  const std::string json = dir.File("units.jsonl");
  UnitLedger ledger;
  ASSERT_TRUE(ledger.Open(json, ""));
  ASSERT_TRUE(ledger.Append(FailedUnit()));
  const std::string before = ReadAll(json);

  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit full = {static_cast<rlim_t>(before.size() + 40), limit.rlim_max};
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  const OpResult cut = ledger.Append(FailedUnit());
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(cut);
  EXPECT_EQ(cut.error.rfind("cannot append to " + json + ": ", 0), 0u) << cut.error;
  EXPECT_EQ(ReadAll(json), before);
  ASSERT_TRUE(ledger.Append(FailedUnit()));
  EXPECT_EQ(ReadAll(json), before + before);
}

TEST(UnitLedger, APathThatCannotBeAppendedToIsRefusedWithItsReason) {
  const TempDir dir;
  ::mkdir(dir.File("folder").c_str(), 0700);
  const struct {
    std::string json;
    std::string csv;
    std::string reason;
  } cases[] = {
      {dir.File("no/such/folder.jsonl"), "",
       "cannot append to " + dir.File("no/such/folder.jsonl") + ": No such file or directory"},
      {"", dir.File("folder"), "cannot append to " + dir.File("folder") + ": Is a directory"},
  };
  for (const auto& c : cases) {
    UnitLedger ledger;
    const OpResult opened = ledger.Open(c.json, c.csv);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error, c.reason);
    EXPECT_FALSE(ledger.Keeps());
  }
}

}  // namespace
}  // namespace lumora
