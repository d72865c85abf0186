#pragma once
// Where the events of --json go: one JSON object a line, each written whole
// with one write and flushed, so that the runs of several ports at once
// (threads of their own) never mix their lines and a reader sees each event
// as it happens.
#include <iosfwd>
#include <mutex>
#include <nlohmann/json.hpp>

namespace lumora {

// Members keep the order they were added in, "event" and "schema" first.
using EventMembers = nlohmann::ordered_json;

// The version of the events' form: a member added keeps it; a member removed,
// renamed or given another type or meaning raises it.
inline constexpr int kEventSchema = 1;

class EventSink {
 public:
  explicit EventSink(std::ostream& out) : out_(out) {}
  // {"event": name, "schema": 1, members...} and a line break. Text that is
  // not valid UTF-8 (a name a display sent) is written with U+FFFD in place
  // of its bad bytes rather than failing.
  void Write(const std::string& name, const EventMembers& members);

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

}  // namespace lumora
