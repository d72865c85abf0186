#pragma once
// One command on several displays at once (--port given more than once).
#include <functional>

namespace lumora {

struct CliContext;

// Runs the chosen command on every port of ctx.ports in parallel, one thread
// per port, each with its own copy of the context (its own connection, engine
// and host); run is called on each copy. Their output comes through
// PortLines, then a summary table (port, result, time). Returns 0 only when
// every run returned 0, else 1.
int RunOnEachPort(const CliContext& ctx, bool terminal, int columns,
                  const std::function<int(CliContext&)>& run);

}  // namespace lumora
