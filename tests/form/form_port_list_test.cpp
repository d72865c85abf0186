// The serial port list's entries from recorded port descriptions: the note
// beside each name, and which entry stays chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "form/port_list.h"

namespace lumora {
namespace {

PortDescription Usb(std::string vendor, std::string product) {
  PortDescription d;
  d.usb = true;
  d.vendor = std::move(vendor);
  d.product = std::move(product);
  return d;
}

PortDescription Simulator() {
  PortDescription d;
  d.simulator = true;
  d.usb = true;  // a simulator's name wins over anything else known
  d.vendor = "FTDI";
  return d;
}

PortDescription Friendly(std::string name) {
  PortDescription d;
  d.friendlyName = std::move(name);
  d.usb = true;
  d.vendor = "FTDI";
  return d;
}

PortDescription Uart() {
  PortDescription d;
  d.uart = true;
  return d;
}

struct NoteCase {
  const char* name;
  PortDescription description;
  Text note;
};

const NoteCase kNoteCases[] = {
    {"simulator", Simulator(), u"lumora-sim"},
    {"friendly name", Friendly("USB Serial Port (COM3)"), u"USB Serial Port (COM3)"},
    {"vendor and product", Usb("FTDI", "FT232R USB UART"), u"FTDI FT232R USB UART"},
    {"vendor only", Usb("Prolific", ""), u"Prolific"},
    {"product only", Usb("", "CP2102 USB to UART"), u"CP2102 USB to UART"},
    {"usb without names", Usb("", ""), u"USB"},
    {"built-in uart", Uart(), u""},
    {"nothing known", PortDescription{}, u""},
};

class PortNoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(PortNoteTest, SaysWhatThePortIs) {
  EXPECT_EQ(PortNote(GetParam().description), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortNoteTest, ::testing::ValuesIn(kNoteCases), CaseName());

struct ChoiceCase {
  const char* name;
  std::vector<ListedPort> ports;
  Text keep;
  int chosen;
};

const std::vector<ListedPort> kThreePorts = {
    {"/dev/ttyS0", Uart()}, {"/dev/ttyUSB0", Usb("FTDI", "")}, {"/dev/pts/7", Simulator()}};

const ChoiceCase kChoiceCases[] = {
    {"kept port stays chosen", kThreePorts, u"/dev/pts/7", 2},
    {"gone port gives the first", kThreePorts, u"/dev/ttyUSB1", 0},
    {"nothing kept gives the first", kThreePorts, u"", 0},
    {"no ports chooses none", {}, u"/dev/pts/7", -1},
    // A name is compared whole: a port whose name starts like it is another.
    {"prefix is another port", kThreePorts, u"/dev/ttyUSB", 0},
};

class PortChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PortChoiceTest, ChoosesTheKeptPortWhileListed) {
  const ChoiceCase& c = GetParam();
  const PortListEntries entries = PortListOf(c.ports, c.keep);
  EXPECT_EQ(entries.chosen, c.chosen);
  ASSERT_EQ(entries.names.size(), c.ports.size());
  for (size_t i = 0; i < c.ports.size(); ++i) {
    EXPECT_EQ(entries.names[i], Utf8ToText(c.ports[i].path)) << "in the order listed";
  }
}

INSTANTIATE_TEST_SUITE_P(Ports, PortChoiceTest, ::testing::ValuesIn(kChoiceCases), CaseName());

TEST(PortListTest, NotesOnlyWhenAnyPortHasOne) {
  // One port with a note: every port has its place in the notes, "" beside
  // those with none, so the notes stay beside their names.
  const PortListEntries some = PortListOf(kThreePorts, u"");
  EXPECT_EQ(some.notes, (std::vector<Text>{u"", u"FTDI", u"lumora-sim"}));
  // None with a note: no notes at all, and the open list shows names alone.
  const PortListEntries none = PortListOf({{"/dev/ttyS0", Uart()}, {"/dev/ttyS1", Uart()}}, u"");
  EXPECT_TRUE(none.notes.empty());
  EXPECT_EQ(none.names.size(), 2u);
}

}  // namespace
}  // namespace lumora
