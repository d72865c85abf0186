// A run on a port whose FTDI adapter holds received bytes for longer than a
// transfer can bear (on Windows, the driver's latency timer) starts its log
// with how to lower it, once; other ports' runs say nothing of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "form/window_texts.h"
#include "form_rig.h"
#include "serial/latency_timer.h"
#include "test_files.h"

namespace lumora {
namespace {

TEST(FormLatencyNote, TheRunsLogStartsWithHowToLowerTheTimerOnce) {
  const struct {
    const char* name;
    std::optional<unsigned> timerMs;  // as the system's adapter reports it
  } cases[] = {{"FTDI at the driver's 16 ms", 16}, {"nothing to lower", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimFormRig s;
    std::string asked;
    s.rig.form->Serial().AdapterLatencyTimer = [&](const std::string& port) {
      asked = port;
      return c.timerMs;
    };
    const std::string path = s.sim.TempDir() + "/cp850.bin";
    WriteTestFile(path, std::string(1024, '\x5A'));
    s.rig.Choose(ControlId::cbbCharset, 5);  // row 6, CP850
    s.rig.view.fileNames.push_back(path);
    s.rig.Click(ControlId::btn_CharacterSetSelectFile);
    s.rig.view.answers.push_back(ID_YES);  // "Write it anyway?"
    s.rig.Click(ControlId::btn_CharacterSetDownSingle);
    ASSERT_TRUE(s.rig.view.Pump(*s.rig.form, [&] {
      return !s.rig.form->Engine().RunActive() && s.rig[ControlId::PageControl1].enabled;
    }));
    EXPECT_EQ(asked, s.sim.PortPath());
    const auto& log = s.rig.view.drawn.Log();
    const size_t first = c.timerMs ? 1 : 0;
    ASSERT_EQ(log.size(), first + 2) << "the item, then where the display stands";
    if (c.timerMs) {
      EXPECT_EQ(TextToUtf8(log[0].text), LatencyTimerNote(16));
      EXPECT_FALSE(log[0].error);
    }
    EXPECT_EQ(TextToUtf8(log[first].text), "CP850 [Succeed]");
  }
}

// In the window's language, as its other texts.
TEST(FormLatencyNote, ChineseWindowSaysItInChinese) {
  EXPECT_EQ(LatencyTimerNoteText(16, kLanguageEnglishUs), LatencyTimerNote(16));
  EXPECT_EQ(LatencyTimerNoteText(4, 2052),
            "注意：此端口的 FTDI 适配器将收到的数据保留 4 毫秒，每次传输都因此变慢。"
            "降低方法：设备管理器，该端口的属性，端口设置，高级，Latency Timer (msec)：1。");
}

}  // namespace
}  // namespace lumora
