/*
 * Turns the serial ports the system reports into entries for a drop-down: names, notes beside them
 * and the chosen index. ReadPortList gathers paths and descriptions and hands them to PortListOf,
 * which works only on what it is given and asks PortNote for each note.
 */
#include "form/port_list.h"

#include "serial/serial_link.h"

namespace lumora {

Text PortNote(const PortDescription& d) {
  if (d.simulator) return u"lumora-sim";
  if (!d.friendlyName.empty()) return Utf8ToText(d.friendlyName);
  if (!d.usb) return {};
  // An adapter may name its maker and not its product, or the other way.
  const std::string blank = d.vendor.empty() || d.product.empty() ? "" : " ";
  const std::string name = d.vendor + blank + d.product;
  return name.empty() ? u"USB" : Utf8ToText(name);
}

PortListEntries PortListOf(const std::vector<ListedPort>& ports, const Text& keep) {
  PortListEntries entries;
  bool anyNote = false;
  int kept = -1;
  for (const ListedPort& port : ports) {
    const Text name = Utf8ToText(port.path);
    // The index is taken before the name is pushed, so the size is this port's own place.
    if (!keep.empty() && name == keep) kept = static_cast<int>(entries.names.size());
    entries.names.push_back(name);
    entries.notes.push_back(PortNote(port.description));
    anyNote = anyNote || !entries.notes.back().empty();
  }
  if (!anyNote) entries.notes.clear();
  // For two ports with keep naming the second, kept is 1; if keep is gone the result is 0.
  entries.chosen = kept >= 0 ? kept : entries.names.empty() ? -1 : 0;
  return entries;
}

bool ReadPortList(const Text& keep, PortListEntries& entries, std::string& err) {
  std::vector<std::string> paths;
  const bool listed = ListCommPorts(paths, err);
  std::vector<ListedPort> ports;
  for (const std::string& path : paths) ports.push_back({path, DescribePort(path)});
  entries = PortListOf(ports, keep);
  return listed;
}

}  // namespace lumora
