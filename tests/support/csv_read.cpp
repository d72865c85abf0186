/*
 * Splits the text in one pass: characters gather into a field, fields into a row and rows into the
 * result, while two flags tell whether the scan is inside quotes and whether the field began with
 * one. Malformed input returns an empty result at once, dropping rows already read.
 */
#include "csv_read.h"

namespace lumora::testing {

std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;     // inside a quoted field
  bool wasQuoted = false;  // the field began with a quote
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      if (!field.empty() || wasQuoted) return {};
      quoted = wasQuoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      wasQuoted = false;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return {};
      if (c == '\r') ++i;
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      wasQuoted = false;
    } else {
      if (wasQuoted) return {};
      field += c;
    }
  }
  if (quoted) return {};
  // A last row needs no line end: "a," gives two fields, while "a\n" adds no second row.
  if (!field.empty() || !row.empty() || wasQuoted) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace lumora::testing
