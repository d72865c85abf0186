#include "rollout/ledger.h"

#include <cstdio>
#include <iterator>

#include "rollout/unit_record_json.h"

namespace lumora {
namespace {

constexpr const char* kCsvLineEnd = "\r\n";

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string Fixed3(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

std::string Optional(const std::optional<int>& number) {
  return number ? std::to_string(*number) : std::string();
}

std::string StepsField(const UnitRecord& unit) {
  std::string steps;
  for (const StepRecord& step : unit.steps) {
    if (!steps.empty()) steps += "; ";
    steps += step.name + (step.ok ? " ok " : " failed ") + Fixed3(step.seconds) + " s";
    if (!step.ok && !step.error.empty()) steps += " (" + step.error + ")";
  }
  return steps;
}

// A line cut off in the file before (by a crash of another program, or an
// editor) must not take this one into it.
std::string AfterCutLine(const AppendFile& file, const std::string& lineEnd,
                         const std::string& line) {
  return file.EndedMidLine() ? lineEnd + line : line;
}

}  // namespace

std::string UnitRecordCsvLine(const UnitRecord& unit) {
  const std::string fields[] = {unit.time,
                                unit.port,
                                unit.usbIds,
                                unit.usbSerial,
                                unit.model,
                                Optional(unit.firmwareBefore),
                                Optional(unit.firmwareAfter),
                                unit.ok ? "ok" : "failed",
                                Fixed3(unit.seconds),
                                unit.ok ? std::string() : unit.error,
                                StepsField(unit),
                                unit.standing};
  std::string line = CsvField(fields[0]);
  for (size_t i = 1; i < std::size(fields); ++i) line += ',' + CsvField(fields[i]);
  return line + kCsvLineEnd;
}

OpResult UnitLedger::Open(const std::string& jsonPath, const std::string& csvPath) {
  const std::lock_guard lock(mutex_);
  if (!jsonPath.empty()) {
    if (OpResult opened = json_.Open(jsonPath); !opened) return opened;
  }
  if (!csvPath.empty()) {
    if (OpResult opened = csv_.Open(csvPath); !opened) return opened;
    if (csv_.WasEmpty()) {
      if (OpResult header = csv_.Append(std::string(kLedgerCsvHeader) + kCsvLineEnd); !header) {
        return header;
      }
    }
  }
  return OpResult::Success();
}

OpResult UnitLedger::Append(const UnitRecord& unit) {
  const std::lock_guard lock(mutex_);
  OpResult result = OpResult::Success();
  // One file that cannot take the line does not keep it from the other.
  if (json_.IsOpen()) {
    if (OpResult written = json_.Append(AfterCutLine(json_, "\n", UnitRecordJson(unit) + "\n"));
        !written) {
      result = written;
    }
  }
  if (csv_.IsOpen()) {
    if (OpResult written = csv_.Append(AfterCutLine(csv_, kCsvLineEnd, UnitRecordCsvLine(unit)));
        !written) {
      result = written;
    }
  }
  return result;
}

}  // namespace lumora
