// The synchronous exchanges against lumora-sim over its pseudo-terminal, with
// the display answering early, late, in pieces and with bytes too many. The
// outcome of each must be the one the exchange's looks at the line decide;
// the times chosen keep a wide margin from every look and limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "case_names.h"
#include "common/tool_settings.h"
#include "sim_process.h"
#include "transfer/device_auth.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"

namespace lumora {
namespace {

using Exchange = std::function<bool(SerialContext&, std::string&)>;

bool ModelQuery(SerialContext& ctx, std::string& err) {
  std::string named;
  return DetectModel(ctx, err, named);
}

bool ServiceSetup(SerialContext& ctx, std::string& err) {
  return SendServiceSetup(ctx, ServiceSetupFrame(0x001A9000, 300), err);
}

// The keys the simulator uses: the tool's own settings file, as it reads it.
bool DeviceCheck(SerialContext& ctx, std::string& err) {
  ToolSettings keys = DefaultToolSettings();
  std::string ignored;
  LoadToolSettings(DefaultToolSettingsPath(), keys, ignored);
  return CheckDevice(ctx, keys, err);
}

struct TimingCase {
  const char* name;
  Exchange exchange;
  std::vector<std::string> simArgs;
  bool ok;
  const char* err;
};

class ReplyTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(ReplyTiming, DecidesAsTheLooksAtTheLineSay) {
  const TimingCase& c = GetParam();
  SimProcess sim(c.simArgs);
  SerialContext ctx;
  const OpResult opened = OpenTransferPort(ctx, sim.PortPath(), 9600);
  ASSERT_TRUE(opened) << opened.error;
  std::string err;
  EXPECT_EQ(c.exchange(ctx, err), c.ok);
  EXPECT_EQ(err, c.err);
  CloseTransferPort(ctx);
}

// The model name is looked for 100 ms after the query and must end within
// 172.8 ms after that; the echo 200 ms after the setup and every 100 ms after
// (each look must find something new); the device check's answer from 300 ms
// on, for 2592 ms.
INSTANTIATE_TEST_SUITE_P(
    Transfer, ReplyTiming,
    testing::Values(
        TimingCase{"ModelAtOnce", ModelQuery, {}, true, "OK"},
        TimingCase{"ModelLate", ModelQuery, {"--reply-delay", "500"}, false, "Failed to read data"},
        TimingCase{
            "ModelInPieces", ModelQuery, {"--reply-split", "4", "--reply-gap", "60"}, true, "OK"},
        TimingCase{"ModelTooLong",
                   ModelQuery,
                   {"--reply-extra", "1"},
                   false,
                   "Not found Device : Time out !"},
        TimingCase{"EchoAtOnce", ServiceSetup, {}, true, "OK"},
        TimingCase{
            "EchoLate", ServiceSetup, {"--reply-delay", "700"}, false, "Failed to read data"},
        TimingCase{
            "EchoInPieces", ServiceSetup, {"--reply-split", "6", "--reply-gap", "50"}, true, "OK"},
        TimingCase{"EchoTooLong",
                   ServiceSetup,
                   {"--reply-extra", "1"},
                   false,
                   "Download service setup failed !"},
        TimingCase{"CheckAtOnce", DeviceCheck, {}, true, "OK"},
        TimingCase{"CheckLate", DeviceCheck, {"--reply-delay", "1200"}, true, "OK"},
        TimingCase{"CheckInPieces",
                   DeviceCheck,
                   {"--reply-split", "20", "--reply-gap", "800"},
                   true,
                   "OK"},
        TimingCase{"CheckTooLong", DeviceCheck, {"--reply-extra", "5"}, true, "OK"},
        TimingCase{"CheckTooLate",
                   DeviceCheck,
                   {"--reply-delay", "4500"},
                   false,
                   "Check failed : Time out !"}),
    CaseName());

}  // namespace
}  // namespace lumora
