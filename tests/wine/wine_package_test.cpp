// The zip that technicians get (scripts/package-windows.sh): the program
// unpacked from it runs under Wine on its own, lists the COM ports and drives
// the display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "wine_com_port.h"

namespace lumora::winetest {
namespace {

TEST(WinePackage, TheProgramFromTheZipRuns) {
  // Declared first because its lifetime spans the test: its simulator lends the temporary folder
  // and is the display behind COM9, and its destructor points COM9 away again.
  WineComPort port;
  const std::string dir = port.sim().TempDir();
  const WindowsPackages packages = PackWindowsPrograms(dir);
  ASSERT_TRUE(packages.ok) << packages.output;
  const std::string zip = packages.zip;
  EXPECT_EQ(std::filesystem::path(zip).parent_path(), dir + "/dist");
  EXPECT_TRUE(std::filesystem::path(zip).filename().string().ends_with("-win64.zip")) << zip;

  const std::string unpacked = dir + "/unpacked";
  std::filesystem::create_directory(unpacked);
  // An archive unpacks into the working directory, hence the chdir; cmake's tar also reads zip
  // files, so no separate unzip tool is needed.
  const CliResult unzip = clitest::RunProgram(
      {"cmake", "-E", "chdir", unpacked, "cmake", "-E", "tar", "xf", zip}, {}, dir);
  ASSERT_EQ(unzip.exitCode, 0) << unzip.err;
  // The zip must hold one folder named like itself. stem() drops just the last extension, so a
  // name such as x-1.2-win64.zip gives x-1.2-win64.
  const std::string folder = unpacked + "/" + std::filesystem::path(zip).stem().string();
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/README.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/lumora.exe"));
  const std::string exe = folder + "/lumora-cli.exe";

  const CliResult help = RunWindows(exe, {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_NE(help.out.find("--port"), std::string::npos) << help.out;

  const CliResult ports = RunWindows(exe, {"ports"});
  EXPECT_EQ(ports.exitCode, 0) << ports.err;
  // The added line break lets COM9 match on the first line too, and the closing one keeps COM90
  // from matching.
  EXPECT_NE(("\n" + ports.out).find("\nCOM9\n"), std::string::npos) << ports.out;

  const CliResult text = RunWindows(exe, {"--port", kComPort, "text", "Packed"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  // Only the start is compared, because the screen row is padded with blanks.
  EXPECT_TRUE(port.sim().WaitForState([](const nlohmann::json& s) {
    return s["screen"][0].get<std::string>().starts_with("Packed");
  }));
}

}  // namespace
}  // namespace lumora::winetest
