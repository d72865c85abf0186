// Preview benchmark: the cost of one keystroke in a text box that shows the
// glass as it will look. A text is typed one character at a time and after
// each the whole preview is made again as the window makes it: conversion
// into the code page, the report of what it lacks, the lines and the
// 2562 x 546 picture (PreviewTestText).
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
#include <string>
#include <vector>

#include "common/bytes.h"
#include "fonts/glass_preview.h"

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

bool TypeRound(const TypedText& typed, std::vector<double>& wall, std::vector<double>& cpu) {
  const Text text = typed.text;
  for (size_t length = 1; length <= text.size(); ++length) {
    GlassPreview preview;
    std::string err;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    const bool ok =
        PreviewTestText(text.substr(0, length), std::nullopt, typed.set, 4, preview, err);
    cpu.push_back(ThreadCpuSeconds() - cpuStart);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      std::fprintf(stderr, "lumora-bench-preview: %s\n", err.c_str());
      return false;
    }
  }
  return true;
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
  std::printf("preview of one keystroke, %d rounds of typing each text (ms)\n", rounds);
  std::printf("%-18s %6s  %8s %8s %8s  %8s %8s %8s\n", "text", "keys", "wall p50", "p90", "max",
              "cpu p50", "p90", "max");
  for (const TypedText& typed : kTexts) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int round = 0; round < rounds; ++round) {
      if (!TypeRound(typed, wall, cpu)) return 1;
    }
    std::printf("%-18s %6zu  %8.2f %8.2f %8.2f  %8.2f %8.2f %8.2f\n", typed.label, wall.size(),
                Ms(Percentile(wall, 0.5)), Ms(Percentile(wall, 0.9)),
                Ms(*std::max_element(wall.begin(), wall.end())), Ms(Percentile(cpu, 0.5)),
                Ms(Percentile(cpu, 0.9)), Ms(*std::max_element(cpu.begin(), cpu.end())));
  }
  return 0;
}
