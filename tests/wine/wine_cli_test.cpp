// lumora-cli.exe under Wine against lumora-sim through the COM port COM9: the
// Windows build's display commands, settings download, flashing with the
// device check, a whole font run and its faults, seen from the display's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "case_names.h"
#include "common/crc16.h"
#include "common/hex.h"
#include "download/flash_catalogue.h"
#include "fonts/font_images.h"
#include "fonts/glass_preview.h"
#include "png_read.h"
#include "pty_number_hold.h"
#include "settings/download_basic_set.h"
#include "wine_com_port.h"

namespace lumora::winetest {
namespace {

using nlohmann::json;
using std::chrono::seconds;

std::string Describe(const CliResult& r) {
  return "exit " + std::to_string(r.exitCode) + "\nstdout: " + r.out + "\nstderr: " + r.err;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Waits until the display has received exactly hex since it started.
json WaitReceived(WineComPort& port, const std::string& hex) {
  return ExpectReceived(port.sim(), hex);
}

std::string WriteFile(WineComPort& port, const std::string& name, const Bytes& data) {
  const std::string path = port.sim().TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
  return WindowsPath(path);
}

Bytes Pattern(size_t size) {
  Bytes data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return data;
}

// No pause between the receive watch's rounds, and a short reply timer for
// the fault cases.
constexpr const char* kFastTransfer = R"({"watch_pause_ms": 0, "reply_timeout_ms": 1500})";

// ---- Display commands ------------------------------------------------------

struct CommandCase {
  const char* name;
  std::vector<std::string> simArgs;
  std::vector<std::string> cliArgs;
  std::string rxHex;
  const char* statePointer;  // checked against stateValue when not null
  json stateValue;
  std::string out;
  int exitCode;
  std::string err;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class WineDisplayCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(WineDisplayCommandTest, BytesArriveAndTheOutputIsTheLinuxOne) {
  const CommandCase& c = GetParam();
  WineComPort port(c.simArgs);
  const CliResult result = port.Cli(c.cliArgs);
  EXPECT_EQ(result.exitCode, c.exitCode) << Describe(result);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  const json state = WaitReceived(port, c.rxHex);
  if (c.statePointer) {
    EXPECT_EQ(state[json::json_pointer(c.statePointer)], c.stateValue);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WineDisplayCommandTest,
    testing::Values(
        CommandCase{"Text",
                    {},
                    {"text", "Hello"},
                    "48656C6C6F",
                    "/screen/0",
                    "Hello" + std::string(15, ' '),
                    "",
                    0,
                    ""},
        // Regression: text outside the ANSI code page was lost on the way in;
        // it reaches the program whole through the wide command line.
        CommandCase{"RegressionTextOutsideTheAnsiCodePageWasLost",
                    {},
                    {"text", "--codepage", "CP866", "Привет"},
                    "8FE0A8A2A5E2",
                    nullptr,
                    {},
                    "",
                    0,
                    ""},
        // A text starting with "/" is the text, not a Windows-style option.
        CommandCase{"TextStartingWithSlash",
                    {},
                    {"text", "/5.00 EUR"},
                    "2F352E303020455552",
                    "/screen/0",
                    "/5.00 EUR" + std::string(11, ' '),
                    "",
                    0,
                    ""},
        CommandCase{"Clear", {}, {"clear"}, "0C", "/screen/0", std::string(20, ' '), "", 0, ""},
        CommandCase{"Brightness", {}, {"brightness", "20%"}, "1F5801", "/brightness", 1, "", 0, ""},
        CommandCase{"VersionReadsTheAnswer", {}, {"version"}, "020E", nullptr, {}, "30\n", 0, ""},
        CommandCase{"SilentDisplay",
                    {"--silent"},
                    {"version"},
                    "020E",
                    nullptr,
                    {},
                    "",
                    1,
                    "lumora-cli: Read Version Error !\n"
                    "lumora-cli: the display did not answer at 9600 baud; it may be at another "
                    "speed (a stopped transfer leaves it at 115200): 'lumora-cli --port COM9 "
                    "detect' finds its speed, then 'lumora-cli --port COM9 --baud SPEED restart' "
                    "brings it back to its own (or 'lumora-cli --port COM9 --baud auto restart' "
                    "does both)\n"}),
    CaseName());

// A device entry as Windows keeps one for a COM port (in the registry's Enum
// tree, which SetupAPI reads), written into the session for one test and
// removed after it: Wine makes none for the ports it maps from links. A
// device outside the Ports class (a modem) is found through the COM-port
// interface that its driver registers.
class DeviceEntry {
 public:
  struct Value {
    std::string name, type, data;
  };
  enum Class { kPorts, kModemWithComPortInterface };

  DeviceEntry(const std::string& instanceId, Class deviceClass, std::vector<Value> values,
              const std::string& portName)
      : key_(R"(HKLM\System\CurrentControlSet\Enum\)" + instanceId) {
    values.push_back({"ClassGUID", "REG_SZ",
                      deviceClass == kPorts ? "{4d36e978-e325-11ce-bfc1-08002be10318}"
                                            : "{4d36e96d-e325-11ce-bfc1-08002be10318}"});
    for (const Value& v : values) {
      Reg({"add", key_, "/v", v.name, "/t", v.type, "/d", v.data, "/f"});
    }
    Reg({"add", key_ + R"(\Device Parameters)", "/v", "PortName", "/d", portName, "/f"});
    if (deviceClass == kModemWithComPortInterface) RegisterComPortInterface(instanceId);
  }
  ~DeviceEntry() {
    RunReg({"delete", key_, "/f"});
    if (!interfaceKey_.empty()) RunReg({"delete", interfaceKey_, "/f"});
  }
  DeviceEntry(const DeviceEntry&) = delete;
  DeviceEntry& operator=(const DeviceEntry&) = delete;

 private:
  static void Reg(const std::vector<std::string>& args) {
    const CliResult r = RunReg(args);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
  }
  // The interface's key, named after the instance id with '#' for '\', and
  // its link, marked as in use.
  void RegisterComPortInterface(const std::string& instanceId) {
    const std::string guid = "{86e0d1e0-8089-11d0-9ce4-08003e301f73}";
    std::string name = instanceId;
    std::replace(name.begin(), name.end(), '\\', '#');
    interfaceKey_ = R"(HKLM\System\CurrentControlSet\Control\DeviceClasses\)" + guid;
    const std::string key = interfaceKey_ + R"(\##?#)" + name + "#" + guid;
    Reg({"add", key, "/v", "DeviceInstance", "/d", instanceId, "/f"});
    Reg({"add", key + R"(\#)", "/v", "SymbolicLink", "/d", R"(\\?\)" + name + "#" + guid, "/f"});
    Reg({"add", key + R"(\#\Control)", "/v", "Linked", "/t", "REG_DWORD", "/d", "1", "/f"});
  }
  std::string key_;
  std::string interfaceKey_;
};

// COM9's line of `ports`, as SetupAPI describes the device whose PortName it
// is: nothing for Wine's own port, Device Manager's facts for a USB adapter,
// a built-in port (the name matched ignoring case) and a USB modem, and
// nothing when the only entry is another port's.
TEST(WinePorts, ThePortListDescribesTheWineComPortFromItsDeviceEntry) {
  using Values = std::vector<DeviceEntry::Value>;
  const struct {
    const char* name;
    std::string instanceId;
    DeviceEntry::Class deviceClass;
    Values values;
    std::string portName;
    std::string line;
  } cases[] = {
      {"no entry", "", DeviceEntry::kPorts, {}, "", "COM9"},
      {"ftdi",
       R"(USB\VID_0403&PID_6001\A50285BI)",
       DeviceEntry::kPorts,
       {{"FriendlyName", "REG_SZ", "USB Serial Port (COM9)"},
        {"Mfg", "REG_SZ", "FTDI"},
        {"HardwareID", "REG_MULTI_SZ", R"(USB\VID_0403&PID_6001&REV_0600\0USB\VID_0403&PID_6001)"}},
       "COM9",
       "COM9  USB Serial Port (COM9), USB 0403:6001 FTDI, serial A50285BI"},
      {"built-in",
       R"(ACPI\PNP0501\1)",
       DeviceEntry::kPorts,
       {{"FriendlyName", "REG_SZ", "Communications Port (COM9)"},
        {"Mfg", "REG_SZ", "(Standard port types)"},
        {"HardwareID", "REG_MULTI_SZ", R"(ACPI\PNP0501)"}},
       "com9",
       "COM9  Communications Port (COM9), (Standard port types)"},
      {"modem",
       R"(USB\VID_2341&PID_0043\85436323631351D031C1)",
       DeviceEntry::kModemWithComPortInterface,
       {{"FriendlyName", "REG_SZ", "Arduino Uno (COM9)"},
        {"Mfg", "REG_SZ", "Arduino LLC"},
        {"HardwareID", "REG_MULTI_SZ", R"(USB\VID_2341&PID_0043&REV_0001)"}},
       "COM9",
       "COM9  Arduino Uno (COM9), USB 2341:0043 Arduino LLC, serial 85436323631351D031C1"},
      {"another port's entry",
       R"(USB\VID_0403&PID_6001\A50285BI)",
       DeviceEntry::kPorts,
       {{"FriendlyName", "REG_SZ", "USB Serial Port (COM7)"}},
       "COM7",
       "COM9"},
  };
  WineComPort port;
  for (const auto& c : cases) {
    std::unique_ptr<DeviceEntry> entry;
    if (!c.instanceId.empty()) {
      entry = std::make_unique<DeviceEntry>(c.instanceId, c.deviceClass, c.values, c.portName);
    }
    const CliResult ports = port.CliBare({"ports"});
    ASSERT_EQ(ports.exitCode, 0) << c.name << "\n" << Describe(ports);
    EXPECT_TRUE(Contains("\n" + ports.out, "\n" + c.line + "\n")) << c.name << "\n" << ports.out;
  }
}

// A port name that Wine does not know, and COM9 while its device is gone:
// the open text, then the system's reason; the exit code says it failed. A
// port that does not exist at all points to the port list.
TEST(WinePorts, PortThatDoesNotExist) {
  const std::string pointer =
      "lumora-cli: No such port here: 'lumora-cli ports' lists the serial ports.\n";
  for (const auto& [name, pointed] : {std::pair{"COM5", true}, {"COM42", true}, {"COM9", false}}) {
    const CliResult r = RunWindows(WindowsProgram(kCliExe), {"--port", name, "clear"});
    EXPECT_EQ(r.exitCode, 1) << name << "\n" << Describe(r);
    EXPECT_EQ(
        r.err.rfind(
            "lumora-cli:  Error opening serial port!\nlumora-cli: " + std::string(name) + ": ", 0),
        0u)
        << name << "\n"
        << r.err;
    EXPECT_EQ(Contains(r.err, pointer), pointed) << name << "\n" << r.err;
  }
}

// doctor on Windows: the ports as the listing describes them and the
// settings file; the checks of access, ModemManager, brltty and latency
// are Linux's, and it says so rather than passing them.
TEST(WinePorts, DoctorListsThePortsAndLeavesTheRestToLinux) {
  WineComPort port;
  const CliResult r = port.CliBare({"doctor"});
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(Contains("\n" + r.out, "\nCOM9")) << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "note: the checks of access, ModemManager, brltty and latency "
                       "concern Linux only"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "ok: the device check uses the built-in keys")) << r.out;
  EXPECT_TRUE(Contains(r.out, "No problems found.")) << r.out;
}

// ---- Settings download -----------------------------------------------------

// AA 00 00 04 00 00 FF, "*** VFD DISPLAY *** ", "**HAVE A NICE DAY AND THANK YOU**",
// 27 blanks, forty 00h.
const std::string kDefaultBlockHex =
    BytesToHex(MakeBytes({0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFF}) + "*** VFD DISPLAY *** " +
               "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ') + std::string(40, '\0'));

TEST(WineSettings, DownloadSendsTheDateCheckAndTheBlock) {
  WineComPort port;
  const CliResult r = port.Cli({"settings", "download"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(r.out, "lumora-cli: Done !\n");
  WaitReceived(port,
               "1B40"
               "1BEF0200" +
                   MakeDateCheck().stamp + kDefaultBlockHex);
  EXPECT_TRUE(port.sim().WaitForState(
      [](const json& s) { return s["settings_block_hex"] == kDefaultBlockHex; }));
}

TEST(WineSettings, WrongDateCheckAnswerStopsBeforeTheBlock) {
  WineComPort port({"--wrong-date-check"});
  const CliResult r = port.Cli({"settings", "download"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_EQ(r.err, "lumora-cli: Basic Setting Failed, Check Error\n");
  EXPECT_EQ(WaitReceived(port,
                         "1B40"
                         "1BEF0200" +
                             MakeDateCheck().stamp)["settings_block_hex"],
            "");
}

// ---- Flashing ----------------------------------------------------------------

// A good flash of CP850: its log line, then where the display stands.
constexpr const char* kCp850WrittenAndStanding =
    "lumora-cli: CP850 [Succeed]\n"
    "lumora-cli: The display on COM9 answers at 9600 baud, firmware version 30.\n";

TEST(WineFlash, FlashPassesTheDeviceCheckAndWritesTheFile) {
  WineComPort port({"--state-bytes"});
  port.UseToolSettings(kFastTransfer);
  const Bytes data = Pattern(10240);
  const CliResult r = port.Cli({"flash", "cp850", WriteFile(port, "f.bin", data), "--force"});
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(r.err, kCp850WrittenAndStanding);
  EXPECT_TRUE(Contains(r.out, "Done! [Succeed 1 / Failed 0]\n")) << r.out;
  json state;
  EXPECT_TRUE(port.sim().WaitForState(
      [&](const json& s) { return s["flash"].size() == 1 && s["baud"] == 9600; }, seconds(5),
      &state));
  ASSERT_EQ(state["flash"].size(), 1u);
  EXPECT_EQ(state["flash"][0]["addr"], "00032000");
  EXPECT_EQ(state["flash"][0]["hex"], BytesToHex(data));
}

// An FTDI adapter's driver entry (Enum\FTDIBUS, as FTDI's driver makes it)
// with its latency timer: at the driver's 16 ms the run starts with the note
// on how to lower it, once; lowered, or another port's, it says nothing. (No
// entry at all: the test above.)
TEST(WineFlash, FtdiAdapterAtItsDefaultLatencyTimerGetsTheNoteOnce) {
  const std::string key =
      R"(HKLM\System\CurrentControlSet\Enum\FTDIBUS\VID_0403+PID_6001+A50285BIA\0000)";
  const std::string note =
      "lumora-cli: Note: the port's FTDI adapter holds received bytes for 16 ms, which slows "
      "every transfer. To lower it: Device Manager, the port's Properties, Port Settings, "
      "Advanced, Latency Timer (msec): 1.\n";
  const struct {
    const char* name;
    const char* portName;
    const char* timerMs;
    bool noted;
  } cases[] = {
      {"driver's default", "COM9", "16", true},
      {"lowered", "COM9", "1", false},
      {"another port's", "COM7", "16", false},
  };
  WineComPort port;
  port.UseToolSettings(kFastTransfer);
  for (const auto& c : cases) {
    const std::string parameters = key + R"(\Device Parameters)";
    for (const std::vector<std::string>& add :
         {std::vector<std::string>{"add", parameters, "/v", "PortName", "/d", c.portName, "/f"},
          {"add", parameters, "/v", "LatencyTimer", "/t", "REG_DWORD", "/d", c.timerMs, "/f"}}) {
      const CliResult reg = RunReg(add);
      ASSERT_EQ(reg.exitCode, 0) << Describe(reg);
    }
    const CliResult r =
        port.Cli({"flash", "cp850", WriteFile(port, "f.bin", Pattern(2048)), "--force"});
    RunReg({"delete", key, "/f"});
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << Describe(r);
    EXPECT_EQ(r.err, (c.noted ? note : std::string()) + kCp850WrittenAndStanding) << c.name;
  }
}

// A path from the root without a drive, as a script written for Linux gives
// it: the file (on the current drive), not an option.
TEST(WineFlash, FileNamedFromTheRootIsTheFile) {
  WineComPort port({"--state-bytes"});
  port.UseToolSettings(kFastTransfer);
  const Bytes data = Pattern(600);
  WriteFile(port, "f.bin", data);
  const CliResult r = port.Cli({"flash", "cp850", port.sim().TempDir() + "/f.bin", "--force"});
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(r.err, kCp850WrittenAndStanding);
  json state;
  EXPECT_TRUE(port.sim().WaitForState([](const json& s) { return s["flash"].size() == 1; },
                                      seconds(5), &state));
  EXPECT_EQ(state["flash"][0]["hex"], BytesToHex(data));
}

TEST(WineFlash, DisplayThatFailsTheDeviceCheckGetsNothing) {
  WineComPort port({"--wrong-auth"});
  port.UseToolSettings(kFastTransfer);
  const CliResult r =
      port.Cli({"flash", "cp850", WriteFile(port, "f.bin", Pattern(600)), "--force"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_TRUE(Contains(r.err, "Check failed !")) << r.err;
  EXPECT_TRUE(port.sim().State()["flash"].empty());
}

TEST(WineFlash, StalledDisplayEndsWithTimeOut) {
  WineComPort port({"--stall-after-blocks", "2"});
  port.UseToolSettings(kFastTransfer);
  const CliResult r =
      port.Cli({"flash", "CP850", WriteFile(port, "f.bin", Pattern(10240)), "--force"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_TRUE(Contains(r.err, "Time Out!")) << r.err;
}

// The display goes away in the middle of an item: the run ends with the lost
// port, well before the reply timer (a minute here) would have ended it.
TEST(WineFlash, PortThatVanishesEndsTheRun) {
  WineComPort port({"--exit-after-blocks", "20"});
  const PtyNumberHold hold(port.sim().PortPath());  // the tool waits for the port to come back
  port.UseToolSettings(R"({"watch_pause_ms": 0, "reply_timeout_ms": 60000})");
  const auto start = std::chrono::steady_clock::now();
  const CliResult r = port.Cli({"flash", "CP850", WriteFile(port, "f.bin", Pattern(102400))});
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(30));
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_TRUE(Contains(r.err, "CP850 [Failed]:serial port lost")) << r.err;
}

// ---- A whole font run --------------------------------------------------------

TEST(WineFonts, EveryBuiltInSetLandsAtItsAddress) {
  // No record of the line's bytes: it would only make the state file heavy.
  WineComPort port({"--no-traffic"});
  port.UseToolSettings(R"({"watch_pause_ms": 0})");
  const auto start = std::chrono::steady_clock::now();
  const CliResult r = port.Cli({"fonts"}, seconds(500));
  const auto took = std::chrono::duration_cast<seconds>(std::chrono::steady_clock::now() - start);
  std::cout << "font run under Wine: " << took.count() << " s\n";
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "Done! [Succeed 74 / Failed 0]\n")) << r.out;

  json state;
  ASSERT_TRUE(port.sim().WaitForState(
      [](const json& s) { return s["flash"].size() == 74 && s["baud"] == 9600; }, seconds(20),
      &state))
      << "flash items: " << state["flash"].size() << ", display speed " << state["baud"];
  std::map<std::string, json> flash;
  for (const json& item : state["flash"]) flash[item["addr"]] = item;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (!IsDownRowSupported(row)) continue;
    const Bytes image = FontImage(DownFiles(row).DownName);
    const std::string addr = IntToHexDigits(FlashAddress(row), 8);
    const auto it = flash.find(addr);
    ASSERT_NE(it, flash.end()) << DownFiles(row).DownName << " not at " << addr;
    EXPECT_EQ(it->second["len"], image.size()) << DownFiles(row).DownName;
    EXPECT_EQ(it->second["crc"], BytesToHex(CRC16Bytes(CRC16(image)))) << DownFiles(row).DownName;
  }
}

// The Windows program writes its PNG with the system's imaging codecs: the
// picture must still be the one drawn on Linux, pixel for pixel.
TEST(WinePreview, ThePngIsTheLinuxPicture) {
  WineComPort port;
  const std::string png = port.sim().TempDir() + "/preview.png";
  const CliResult r = port.CliBare({"preview", "--codepage", "CP866", "--interchar", "Russia",
                                    "--png", WindowsPath(png), "Привет, мир! @ 5€"});
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(Contains(r.err, "CP866 lacks \"€\"")) << r.err;
  RgbImage windows;
  ASSERT_TRUE(ReadPngFile(png, windows));
  GlassPreview drawn;
  std::string err;
  ASSERT_TRUE(
      PreviewTestText(u"Привет, мир! @ 5€", std::nullopt, {"CP866", 866, 12}, 4, drawn, err))
      << err;
  EXPECT_EQ(windows.width, drawn.image.width);
  EXPECT_TRUE(windows.pixels == drawn.image.pixels) << "the pictures differ";
}

}  // namespace
}  // namespace lumora::winetest
