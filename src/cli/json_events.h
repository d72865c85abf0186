#pragma once
// The events a command sends with --json (docs/json-events.md describes each
// one and its members). A command emits through these calls only; without
// --json they do nothing, so a command calls them unconditionally.
#include <string>

#include "cli/event_sink.h"

namespace lumora {

struct CliContext;
struct UnitRecord;

// --json was given: stdout carries the events alone.
bool JsonOutput(const CliContext& ctx);

// {"event": event, "schema": 1, "port": the run's port (when the command
// has one), members...} as one line on stdout.
void EmitEvent(CliContext& ctx, const std::string& event,
               const EventMembers& members = EventMembers::object());

// "unit_end": what became of a unit a profile was applied to, its record
// (UnitRecordJson) as the member "unit", the port named by the record.
void EmitUnitEnd(CliContext& ctx, const UnitRecord& unit);

// A command's result: text (a line each) on stdout for people and scripts,
// or with --json the event instead (the text then goes to stderr, or
// nowhere with --quiet). The log gets the text.
void ShowResult(CliContext& ctx, const std::string& event, const EventMembers& members,
                const std::string& text);

}  // namespace lumora
