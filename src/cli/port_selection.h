#pragma once
// The ports a command runs on, settled before it runs: every selector among
// the --port values (usb:, serial:, a by-id link) replaced by the port it
// names, and, for a command that runs on every port when none is given, the
// port listing.
namespace lumora {

struct CliContext;

// kExitOk with ctx.ports settled; otherwise the exit code after the reason
// was reported (a selector that names no port or several: a usage error that
// lists the candidates).
int SettlePorts(CliContext& ctx);

}  // namespace lumora
