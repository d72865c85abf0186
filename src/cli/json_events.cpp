#include "cli/json_events.h"

#include <ostream>

#include "cli/cli_context.h"
#include "cli/terminal_messages.h"

namespace lumora {

bool JsonOutput(const CliContext& ctx) { return ctx.messages != nullptr && ctx.messages->json(); }

void EmitEvent(CliContext& ctx, const std::string& event, const EventMembers& members) {
  if (ctx.messages != nullptr) ctx.messages->Emit(event, members);
}

void ShowResult(CliContext& ctx, const std::string& event, const EventMembers& members,
                const std::string& text) {
  EmitEvent(ctx, event, members);
  ctx.messages->LogResult(text);
  std::ostream& out = ctx.messages->out();
  out << text;
  if (!text.empty() && text.back() != '\n') out << '\n';
  out << std::flush;
}

}  // namespace lumora
