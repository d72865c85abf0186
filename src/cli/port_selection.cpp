/*
 * Resolves the selectors first, then fills a list that is still empty from the port listing if the
 * command wants every port; finding none is a failure.
 */
#include "cli/port_selection.h"

#include "cli/cli_context.h"
#include "cli/terminal_messages.h"
#include "serial/port_selector.h"
#include "serial/serial_link.h"

namespace lumora {

int SettlePorts(CliContext& ctx) {
  std::string err;
  if (!ResolvePortSelectors(ctx.ports, err)) return ReportUsageError(ctx, err);
  if (ctx.everyListedPort && ctx.ports.empty()) {
    if (!ListCommPorts(ctx.ports, err)) return ReportFailure(ctx, err);
    if (ctx.ports.empty()) return ReportFailure(ctx, "No serial ports found.");
  }
  return kExitOk;
}

}  // namespace lumora
