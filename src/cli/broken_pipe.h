#pragma once
// A reader of stdout that goes away (`lumora-cli --json fonts | head -1`)
// must not end the program in the middle of a transfer, which would leave
// the display at the transfer speed with half a font set: the program goes
// on with its output lost, and ends the run as it would have.
namespace lumora {

// Writes to a pipe without a reader fail instead of ending the process.
void KeepRunningWithoutReader();

}  // namespace lumora
