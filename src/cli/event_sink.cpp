/*
 * Builds each event as one line of JSON before taking the lock, which covers only the write and
 * the flush.
 */
#include "cli/event_sink.h"

#include <ostream>

namespace lumora {

void EventSink::Write(const std::string& name, const EventMembers& members) {
  EventMembers event = EventMembers::object();
  event["event"] = name;
  event["schema"] = kEventSchema;
  if (members.is_object()) {
    // A member named event or schema would replace the value above.
    for (const auto& [key, value] : members.items()) event[key] = value;
  }
  const std::string line =
      event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
}

}  // namespace lumora
