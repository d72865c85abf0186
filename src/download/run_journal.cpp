#include "download/run_journal.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/crc16.h"
#include "common/file_io.h"
#include "common/hex.h"

namespace lumora {

namespace {

// A journal is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kMaxJournalBytes = 64 * 1024;

bool RowsOf(const nlohmann::json& value, std::vector<int>& rows) {
  if (!value.is_array()) return false;
  rows.clear();
  for (const nlohmann::json& row : value) {
    if (!row.is_number_integer()) return false;
    rows.push_back(row.get<int>());
  }
  return true;
}

}  // namespace

std::string JournalPath(const std::string& folder, const std::string& port) {
  std::string name;
  for (const unsigned char c : port) {
    name += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
  }
  const std::string crc = BytesToHex(CRC16Bytes(CRC16(port.data(), port.size())));
  return (std::filesystem::path(folder) / ("run-journal-" + name + "-" + crc + ".json")).string();
}

int64_t JournalNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool WriteRunJournal(const std::string& folder, const RunJournal& journal, std::string& err) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    err = "cannot create folder " + folder + ": " + ec.message();
    return false;
  }
  const nlohmann::json doc = {{"port", journal.port},
                              {"model", journal.model},
                              {"confirmed", journal.confirmed},
                              {"rows", journal.rows},
                              {"written_at", journal.writtenAt}};
  // The port and model names are outside input: bytes that are not UTF-8
  // are replaced, not thrown about.
  return WriteFileAtomic(JournalPath(folder, journal.port),
                         doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                         err);
}

std::optional<RunJournal> ReadRunJournal(const std::string& folder, const std::string& port,
                                         int64_t now) {
  const std::string path = JournalPath(folder, port);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  Bytes text;
  std::string reason;
  if (!ReadUserFile(path, kMaxJournalBytes, text, reason)) return std::nullopt;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  RunJournal journal;
  const auto portName = doc.find("port");
  const auto model = doc.find("model");
  const auto writtenAt = doc.find("written_at");
  if (portName == doc.end() || !portName->is_string() || model == doc.end() ||
      !model->is_string() || writtenAt == doc.end() || !writtenAt->is_number_integer() ||
      !RowsOf(doc.value("confirmed", nlohmann::json()), journal.confirmed) ||
      !RowsOf(doc.value("rows", nlohmann::json()), journal.rows)) {
    return std::nullopt;
  }
  journal.port = portName->get<std::string>();
  journal.model = model->get<std::string>();
  journal.writtenAt = writtenAt->get<int64_t>();
  // Two port names may share a file name; the journal names its own.
  if (journal.port != port) return std::nullopt;
  if (journal.writtenAt > now || now - journal.writtenAt > kJournalLifetimeSeconds) {
    return std::nullopt;
  }
  return journal;
}

void DropRunJournal(const std::string& folder, const std::string& port) {
  std::error_code ec;
  std::filesystem::remove(JournalPath(folder, port), ec);
}

}  // namespace lumora
