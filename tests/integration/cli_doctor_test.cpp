// lumora-cli doctor on made-up machines: a folder that stands for "/"
// (LUMORA_DOCTOR_ROOT) with an FTDI adapter's /dev node, its sysfs tree, a
// udev record, /proc with the user's identity and the running processes, and
// /etc/passwd and /etc/group. Each case changes one thing of a machine on
// which nothing is wrong, and doctor must name that problem, print the
// command that mends it and exit 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "cli_fixture.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kTechUid = 4242;  // the user doctor runs as, on the made-up machine
// Given without a leading "sys/" so that it serves both as the place of the files under the
// made-up root and as the tail of the symlink targets, which climb up to sys/ and go down again
// from there.
const std::string kUsbPort = "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A machine with an FTDI adapter on /dev/ttyUSB0 (group dialout, mode 660)
// that the user tech may open, ModemManager kept away by udev's record, the
// latency timer at 1 ms, and nothing else running.
class MadeUpMachine {
 public:
  // Builds the machine on which doctor finds nothing; the cases then overwrite single files of it.
  // The pieces must agree with each other: the device number 188:0 names the udev record, and the
  // port's group number appears in the session's groups and in /etc/group.
  MadeUpMachine() {
    // The port's group: a number of its own where this test may choose one.
    const uint32_t dialout = ::geteuid() == 0 ? 20 : ::getegid();
    // Must be set before Groups() runs below, since that writes the number into /etc/group.
    // Without root it is the test's own group, which the made-up /etc/group then calls dialout all
    // the same.
    dialoutGid_ = std::to_string(dialout);
    Write("dev/ttyUSB0", "");
    // Only root may give a file to another group. Without root the new file keeps the group it was
    // created with. The check inside is an EXPECT because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    if (::geteuid() == 0) {
      EXPECT_EQ(::chown(Path("dev/ttyUSB0").c_str(), 0, dialout), 0);
    }
    // Set explicitly because the mode of a newly created file depends on the umask, while the
    // expected texts name mode 660 exactly.
    Mode("dev/ttyUSB0", 0660);
    // The targets of all these links are relative, so they stay inside the made-up root instead of
    // reaching the real /dev or /sys. This one climbs from dev/serial/by-id to dev and ends at
    // dev/ttyUSB0.
    Link("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB0");
    const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/";
    Write(usb + "idVendor", "0403\n");
    Write(usb + "idProduct", "6001\n");
    Write(usb + "manufacturer", "FTDI\n");
    Write(usb + "product", "FT232R USB UART\n");
    Write(usb + "serial", "A50285BI\n");
    Write("sys/" + kUsbPort + "/latency_timer", "1\n");
    Mode("sys/" + kUsbPort + "/latency_timer", 0644);
    // The major and minor number of the port. UdevRecord() writes to c188:0, so a change here
    // needs the same change there.
    Write("sys/" + kUsbPort + "/tty/ttyUSB0/dev", "188:0\n");
    // Counted from the folder that holds the link: up past tty/ttyUSB0, tty and the port's own
    // folder to 1-1:1.0, then down into ttyUSB0, which is the folder with latency_timer.
    Link("sys/" + kUsbPort + "/tty/ttyUSB0/device", "../../../ttyUSB0");
    Link("sys/class/tty/ttyUSB0", "../../" + kUsbPort + "/tty/ttyUSB0");
    Link("sys/bus/usb-serial/devices/ttyUSB0", "../../../" + kUsbPort);
    Link("sys/bus/usb/devices/1-1", "../../../devices/pci0000:00/0000:00:14.0/usb1/1-1");
    UdevRecord("E:ID_MM_DEVICE_IGNORE=1\nG:uaccess\n");
    Write("usr/lib/udev/rules.d/70-lumora.rules", "\n");
    // The session's groups and the members in /etc/group are written separately, because a real
    // login keeps its old groups after /etc/group changes. Cases make the two disagree on purpose.
    Session({dialout});
    Write("etc/passwd", "root:x:0:0:root:/root:/bin/sh\ntech:x:4242:4242::/home/tech:/bin/bash\n");
    Groups("tech");
    Write("proc/1/comm", "systemd\n");
  }

  std::string Path(const std::string& relative) const { return root_.File(relative); }
  const std::string& Root() const { return root_.path(); }

  // Const, like the other writers, because it changes the folder on disk and not the object; the
  // cases can therefore work on a const machine. A path the constructor has already written is
  // written again with the new text.
  void Write(const std::string& relative, const std::string& text) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    WriteTestFile(Path(relative), text);
  }
  void Mode(const std::string& relative, mode_t mode) const {
    // A failed ASSERT leaves only this method, not the test that called it; the failure is still
    // recorded.
    ASSERT_EQ(::chmod(Path(relative).c_str(), mode), 0) << relative;
  }
  // The target is stored as given and need not exist yet. create_symlink throws if the link itself
  // is already there, so a case can add a link but not replace one of the constructor's.
  void Link(const std::string& relative, const std::string& target) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    fs::create_symlink(target, Path(relative));
  }
  // Replaces the whole record. A case that passes only "G:uaccess\n" thereby drops the
  // ID_MM_DEVICE_IGNORE property the constructor had set.
  void UdevRecord(const std::string& text) const { Write("run/udev/data/c188:0", text); }
  // The groups of this session, besides tech's own.
  void Session(const std::vector<uint32_t>& groups) const {
    // Tech's own group is in the list even when no others are given: Session({}) writes "4242" and
    // Session({20}) writes "4242 20".
    std::string list = "4242";
    for (uint32_t gid : groups) list += " " + std::to_string(gid);
    Write("proc/self/status",
          "Name:\tlumora-cli\nUid:\t4242\t4242\t4242\t4242\nGid:\t4242\t4242\t"
          "4242\t4242\nGroups:\t" +
              list + "\n");
  }
  // The members of the group dialout in /etc/group.
  void Groups(const std::string& dialoutMembers) const {
    // An empty member list leaves a valid entry, such as "dialout:x:20:", so the group still has a
    // name to print when nobody belongs to it.
    Write("etc/group",
          "root:x:0:\ndialout:x:" + dialoutGid_ + ":" + dialoutMembers + "\ntech:x:4242:\n");
  }
  uint32_t DialoutGid() const { return static_cast<uint32_t>(std::stoul(dialoutGid_)); }

  // Runs the tool on the machine as it stands at this moment, so changes and WriteSettings() must
  // come first. The words in more follow "doctor" on the command line.
  CliResult Doctor(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args = {"doctor"};
    args.insert(args.end(), more.begin(), more.end());
    return RunCliWithEnv(args, {"LUMORA_DOCTOR_ROOT=" + Root()}, config_.path());
  }
  // Without this call the configuration folder holds no settings file, which is how most cases
  // run.
  void WriteSettings(const std::string& text) const {
    fs::create_directories(config_.File("lumora"));
    WriteTestFile(config_.File("lumora/lumora.json"), text);
  }

 private:
  lumora::testing::TempDir root_;
  lumora::testing::TempDir config_;
  std::string dialoutGid_;
};

// The ground for the other cases: they expect a single problem after a change, which means
// something only while the unchanged machine has none.
TEST(CliDoctorTest, NothingWrongExitsZero) {
  const MadeUpMachine machine;
  const CliResult result = machine.Doctor();
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_TRUE(Contains(result.out,
                       "/dev/ttyUSB0: USB 0403:6001 FTDI FT232R USB UART, serial "
                       "A50285BI, /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI"))
      << result.out;
  EXPECT_TRUE(Contains(result.out,
                       "ok: tech may read and write it (owner root, group dialout, "
                       "mode 660; no ACL)"))
      << result.out;
  EXPECT_TRUE(Contains(result.out, "ok: latency timer 1 ms")) << result.out;
  EXPECT_TRUE(Contains(result.out, "No problems found.")) << result.out;
  EXPECT_FALSE(Contains(result.out, "problem:")) << result.out;
}

// The uaccess tag's ACL, as logind sets it for the user at the seat: access
// without the group.
TEST(CliDoctorTest, AnAclEntryForTheUserGivesAccess) {
  const MadeUpMachine machine;
  // Takes dialout out of the session so that the group can no longer give access and the ACL entry
  // alone must do it.
  machine.Session({});
  // version 2; user::rw-, user:4242:rw-, group::rw-, mask::rw-, other::---
  const std::string acl =
      std::string("\x02\0\0\0", 4) + std::string("\x01\0\x06\0\xff\xff\xff\xff", 8) +
      std::string("\x02\0\x06\0\x92\x10\0\0", 8) + std::string("\x04\0\x06\0\xff\xff\xff\xff", 8) +
      std::string("\x10\0\x06\0\xff\xff\xff\xff", 8) + std::string("\x20\0\0\0\xff\xff\xff\xff", 8);
  // The value holds zero bytes, which is why each piece above is built with its length and
  // acl.size() is passed here: 4 bytes of header and five entries of 8 make 44.
  if (::setxattr(machine.Path("dev/ttyUSB0").c_str(), "system.posix_acl_access", acl.data(),
                 acl.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no ACL: " << std::strerror(errno);
  }
  const CliResult result = machine.Doctor();
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_TRUE(Contains(result.out,
                       "ok: tech may read and write it (owner root, group dialout, "
                       "mode 660; ACL user tech rw-, mask rw-)"))
      << result.out;
}

// The settings file's keys are named as the file's, never shown.
TEST(CliDoctorTest, KeysOfTheFileAreNamedNotShown) {
  const MadeUpMachine machine;
  machine.WriteSettings(R"({"challenge_key": "Qw3rTy7uI9oP1aS5", "answer_key": "Zx8cV2bN4mL6kJ0h",)"
                        R"( "iv": "00112233445566778899AABBCCDDEEFF"})");
  const CliResult result = machine.Doctor();
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_TRUE(Contains(result.out, "lumora.json parses")) << result.out;
  EXPECT_TRUE(Contains(result.out, "ok: the device check uses the keys of ")) << result.out;
  // The last text is only the first 20 of the 32 digits of the iv, so a shortened print of it
  // would be caught too.
  for (const char* secret : {"Qw7nHi4uZ3jR7nS1", "Zx6yZ6kG1bC6jF8i", "00112233445566778899"}) {
    EXPECT_FALSE(Contains(result.out + result.err, secret)) << result.out;
  }
}

// With --json each finding is an event a script can act on, and the count
// of problems ends the report; the text goes to stderr.
TEST(CliDoctorTest, JsonFindingsCarryTheFix) {
  const MadeUpMachine machine;
  // The process and the record below are changed together: the constructor's record tells
  // ModemManager to ignore the port, and without the process there is nothing to keep away.
  machine.Write("proc/977/comm", "ModemManager\n");
  machine.UdevRecord("G:uaccess\n");
  const CliResult result = machine.Doctor({"--json"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  std::vector<nlohmann::json> problems;
  nlohmann::json end;
  std::istringstream lines(result.out);
  // Each line of stdout must be JSON by itself. parse() throws on anything else, so a line of
  // plain text that strayed into stdout fails the test.
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == "doctor_finding" && event["level"] == "problem")
      problems.push_back(event);
    if (event["event"] == "doctor_end") end = event;
  }
  // An ASSERT, because the lines below index problems[0].
  ASSERT_EQ(problems.size(), 1u) << result.out;
  EXPECT_EQ(problems[0]["port"], "/dev/ttyUSB0");
  EXPECT_EQ(problems[0]["check"], "modemmanager");
  // rfind with position 0 can match only at the start, so this tests for a prefix; the command may
  // go on after it.
  EXPECT_EQ(problems[0]["fix"].get<std::string>().rfind("sudo systemctl stop ModemManager", 0), 0u);
  // If no doctor_end event came, end is still null and this comparison fails instead of passing
  // unnoticed.
  EXPECT_EQ(end["problems"], 1) << result.out;
  EXPECT_TRUE(Contains(result.err, "    fix: sudo systemctl stop ModemManager")) << result.err;
}

struct DoctorCase {
  const char* name;
  std::function<void(const MadeUpMachine&)> change;
  std::string problem;  // on the "problem:" line
  std::string fix;      // the "fix:" line under it
};

// gtest finds this by argument lookup, so it must stay in the namespace of DoctorCase. It prints
// the case's name where gtest would otherwise dump the bytes of the struct.
void PrintTo(const DoctorCase& c, std::ostream* os) { *os << c.name; }

class CliDoctorProblemTest : public ::testing::TestWithParam<DoctorCase> {};

TEST_P(CliDoctorProblemTest, NamesTheProblemAndItsFix) {
  const MadeUpMachine machine;
  GetParam().change(machine);
  const CliResult result = machine.Doctor();
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  const size_t problem = result.out.find("  problem: ");
  ASSERT_NE(problem, std::string::npos) << result.out;
  const std::string rest = result.out.substr(problem);
  const std::string line = rest.substr(0, rest.find('\n'));
  EXPECT_TRUE(Contains(line, GetParam().problem)) << result.out;
  // The line right after the problem's. With "  problem: X\n    fix: Y\n" line has 12 characters,
  // the fix starts at 13 and its newline is at 23, which gives a length of 23 - 12 - 1 = 10.
  const std::string fixLine =
      rest.substr(line.size() + 1, rest.find('\n', line.size() + 1) - line.size() - 1);
  EXPECT_EQ(fixLine.rfind("    fix: " + GetParam().fix, 0), 0u) << result.out;
  // Holds each case to a single fault: a change that upset a second check would raise the count
  // and fail here.
  EXPECT_TRUE(Contains(result.out, "1 problem found")) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Machines, CliDoctorProblemTest,
    ::testing::Values(
        DoctorCase{"port of another group, user outside it",
                   [](const MadeUpMachine& m) {
                     // Both places must lose the membership. With the session alone emptied, tech
                     // would still be listed in /etc/group, which is the next case.
                     m.Session({});
                     m.Groups("");
                   },
                   "tech may not read and write it (owner root, group dialout, mode 660; no "
                   "ACL; tech's groups now: tech)",
                   "sudo usermod -aG dialout $USER, then log in again"},
        DoctorCase{"user in the group who has not logged in again",
                   [](const MadeUpMachine& m) { m.Session({}); },
                   "tech joined the group dialout after this session began",
                   "log in again (or start a shell in the group: 'newgrp dialout')"},
        DoctorCase{"group may not write",
                   [](const MadeUpMachine& m) { m.Mode("dev/ttyUSB0", 0640); },
                   "no group but root's may read and write it", "sudo chown $USER /dev/ttyUSB0"},
        DoctorCase{"ModemManager running, port not kept from it",
                   [](const MadeUpMachine& m) {
                     m.Write("proc/977/comm", "ModemManager\n");
                     m.UdevRecord("G:uaccess\n");
                   },
                   "ModemManager is running and may probe this port with AT commands",
                   "sudo systemctl stop ModemManager"},
        DoctorCase{"brltty running with a CH340 plugged in",
                   [](const MadeUpMachine& m) {
                     m.Write("proc/1203/comm", "brltty\n");
                     // A second USB device beside the adapter at 1-1, with ids but no /dev node.
                     // The name of its link under sys/bus/usb/devices, 1-2, is the one the
                     // expected text gives.
                     m.Write("sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/idVendor", "1a86\n");
                     m.Write("sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/idProduct", "7523\n");
                     m.Link("sys/bus/usb/devices/1-2",
                            "../../../devices/pci0000:00/0000:00:14.0/usb1/1-2");
                   },
                   "brltty is running and a CH340 adapter (USB 1a86:7523) is plugged in (USB "
                   "device 1-2)",
                   "sudo apt remove brltty"},
        DoctorCase{
            "latency timer 16 ms that the user may not lower",
            [](const MadeUpMachine& m) { m.Write("sys/" + kUsbPort + "/latency_timer", "16\n"); },
            "latency timer 16 ms (/sys/bus/usb-serial/devices/ttyUSB0/latency_timer): "
            "every block of a transfer waits up to 16 ms",
            "echo 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer"},
        DoctorCase{"malformed settings file",
                   [](const MadeUpMachine& m) { m.WriteSettings("{\"watch_pause_ms\": 5"); },
                   "lumora.json: not a valid JSON text (the built-in settings are used)",
                   "correct "}),
    CaseName());

}  // namespace
}  // namespace lumora::clitest
