// Preview benchmark: the cost of one keystroke in a text box that shows the
// glass as it will look. A text is typed one character at a time and after
// each the whole preview is made again as the window makes it: conversion
// into the code page, the report of what it lacks, the lines and the
// 2562 x 546 picture (PreviewTestText).
//
// The same texts are then typed into the window's test text (the form, with a
// view that draws nothing): each keystroke is the whole event, the handler,
// the preview at the picture control's size and its note.
//
// Printed per text: the median, 90th percentile and largest time of a
// keystroke, as wall-clock time and as this thread's CPU time (user + system),
// over every keystroke of every round. On a shared machine the wall-clock
// figures carry the others' load; the CPU time less so.
//
//   lumora-bench-preview [--rounds N]     (default 50)
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/language.h"
#include "fonts/glass_preview.h"
#include "form/main_form.h"
#include "settings/catalogue.h"

namespace lumora::bench {
namespace {

struct TypedText {
  const char* label;
  const char16_t* text;
  GlassCharacterSet set;
};

const TypedText kTexts[] = {
    {"CP437, USA", u"Total: 12,50 EUR  ok", {"CP437", 437, 0}},
    {"CP866, Russia", u"Привет, мир! @ 5 руб", {"CP866", 866, 12}},
    {"CP852, Slavonic", u"#12 @ Plzeň, Žižkov", {"CP852", 852, 11}},
};

double Ms(double seconds) { return seconds * 1000.0; }

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

// One keystroke: the text's first length characters are typed.
using Keystroke = std::function<bool(const Text& typed)>;

bool TypeRound(const Text& text, const Keystroke& key, std::vector<double>& wall,
               std::vector<double>& cpu) {
  for (size_t length = 1; length <= text.size(); ++length) {
    const Text typed = text.substr(0, length);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    const bool ok = key(typed);
    cpu.push_back(ThreadCpuSeconds() - cpuStart);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) return false;
  }
  return true;
}

bool PrintFigures(const char* label, const Text& text, const Keystroke& key, int rounds) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int round = 0; round < rounds; ++round) {
    if (!TypeRound(text, key, wall, cpu)) return false;
  }
  std::printf("%-18s %6zu  %8.2f %8.2f %8.2f  %8.2f %8.2f %8.2f\n", label, wall.size(),
              Ms(Percentile(wall, 0.5)), Ms(Percentile(wall, 0.9)),
              Ms(*std::max_element(wall.begin(), wall.end())), Ms(Percentile(cpu, 0.5)),
              Ms(Percentile(cpu, 0.9)), Ms(*std::max_element(cpu.begin(), cpu.end())));
  return true;
}

void PrintHeader(const char* title, int rounds) {
  std::printf("%s, %d rounds of typing each text (ms)\n", title, rounds);
  std::printf("%-18s %6s  %8s %8s %8s  %8s %8s %8s\n", "text", "keys", "wall p50", "p90", "max",
              "cpu p50", "p90", "max");
}

// A window that shows nothing and answers nothing.
class QuietView : public FormView {
 public:
  int ShowMessageBox(const MessageBoxRequest&) override { return 0; }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return {}; }
  void StartTimer(FormTimer, int) override {}
  void StopTimer(FormTimer) override {}
  void Wake() override {}
  void Draw(const FormState&) override {}
  void PaintNow() override {}
  void Close() override {}
};

constexpr int kDisplayTestingPage = 2;

bool TypeIntoWindow(const TypedText& typed, int rounds) {
  QuietView view;
  MainForm form(view, DefaultToolSettings(), kLanguageEnglishUs);
  form.FormCreate();
  form.ItemChosen(ControlId::PageControl1, kDisplayTestingPage);
  form.ItemChosen(ControlId::cbb_codepage_test, FindCodePageByName(typed.set.codePageName));
  const Keystroke key = [&form](const Text& text) {
    form.TextEdited(ControlId::edt_Text, text);
    return !form.State()[ControlId::img_GlassPreview].image.rgb.empty();
  };
  if (PrintFigures(typed.label, typed.text, key, rounds)) return true;
  std::fprintf(stderr, "lumora-bench-preview: the window drew no preview of %s\n", typed.label);
  return false;
}

}  // namespace
}  // namespace lumora::bench

int main(int argc, char** argv) {
  using namespace lumora::bench;
  int rounds = 50;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: lumora-bench-preview [--rounds N]\n");
      return 2;
    }
  }
  PrintHeader("preview of one keystroke", rounds);
  for (const TypedText& typed : kTexts) {
    std::string err;
    const Keystroke key = [&typed, &err](const lumora::Text& text) {
      lumora::GlassPreview preview;
      return lumora::PreviewTestText(text, std::nullopt, typed.set, 4, preview, err);
    };
    if (!PrintFigures(typed.label, typed.text, key, rounds)) {
      std::fprintf(stderr, "lumora-bench-preview: %s\n", err.c_str());
      return 1;
    }
  }
  std::printf("\n");
  PrintHeader("one keystroke in the window's test text, its preview included", rounds);
  for (const TypedText& typed : kTexts) {
    if (!TypeIntoWindow(typed, rounds)) return 1;
  }
  return 0;
}
