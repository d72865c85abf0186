#pragma once
// The serial port list (cbb_SerialPort): the ports the system lists, the note
// the open list shows beside each, and the entry chosen.
#include <string>
#include <vector>

#include "common/bytes.h"
#include "serial/port_description.h"

namespace lumora {

struct ListedPort {
  std::string path;  // as ListCommPorts gives it
  PortDescription description;
};

struct PortListEntries {
  std::vector<Text> names;
  // One a port, or none at all when no port has a note, so that the open list
  // then shows the names alone.
  std::vector<Text> notes;
  int chosen = -1;  // keep's entry while it is listed, else the first; -1: no port
};

// What the open list says beside a port's name: a simulator, the name Device
// Manager shows (Windows), or the name a USB adapter gives itself; "" for a
// port nothing is known of.
Text PortNote(const PortDescription& description);

// The entries for ports in the order given; keep stays chosen while listed.
PortListEntries PortListOf(const std::vector<ListedPort>& ports, const Text& keep);

// Reads the ports the system has now and describes each. False, with err
// saying why, when they could not be read; the ports found are still listed.
bool ReadPortList(const Text& keep, PortListEntries& entries, std::string& err);

}  // namespace lumora
