/*
 * Passes a command's outcome to the messages of its context, as an event, as log text and as text
 * for people. EmitEvent and EmitUnitEnd do nothing when the context has no messages, whereas
 * ShowResult needs them set.
 */
#include "cli/json_events.h"

#include <ostream>

#include "cli/cli_context.h"
#include "cli/terminal_messages.h"
#include "rollout/unit_record_json.h"

namespace lumora {

bool JsonOutput(const CliContext& ctx) { return ctx.messages != nullptr && ctx.messages->json(); }

void EmitEvent(CliContext& ctx, const std::string& event, const EventMembers& members) {
  if (ctx.messages != nullptr) ctx.messages->Emit(event, members);
}

void EmitUnitEnd(CliContext& ctx, const UnitRecord& unit) {
  if (!JsonOutput(ctx)) return;
  // The record's text is JSON by construction (invalid UTF-8 replaced).
  const EventMembers members = {{"port", unit.port},
                                {"unit", EventMembers::parse(UnitRecordJson(unit))}};
  ctx.messages->Emit("unit_end", members);
}

void ShowResult(CliContext& ctx, const std::string& event, const EventMembers& members,
                const std::string& text) {
  EmitEvent(ctx, event, members);
  ctx.messages->LogResult(text);
  std::ostream& out = ctx.messages->out();
  out << text;
  // A text that already ends in a newline gets no second one, and an empty text prints no blank
  // line.
  if (!text.empty() && text.back() != '\n') out << '\n';
  out << std::flush;
}

}  // namespace lumora
