// lumora-fontgen: renders the built-in font images from outline fonts.
//
//   lumora-fontgen --font FIRST.ttf [--font NEXT.ttf ...] --output IMAGES.bin
//                  [--split DIR] [--sheet SHEET.png --sets CP437,CP866]
//                  [--extra-glyphs EXTRA.bin] [--verbose]
//
// --font     the font chain, first font first (each character comes from the
//            first font that has it)
// --output   all images of the supported font rows in row order: the file the
//            build embeds into the programs
// --split    also each image alone, as DIR/<row name>.bin
// --sheet    a picture of the sets named by --sets, for checking them by eye
// --extra-glyphs  the currency signs the fonts have, in both cells: the
//            extra glyph file the build embeds beside the images
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "fonts/font_sets.h"
#include "fonts/generator/contact_sheet.h"
#include "fonts/generator/extra_glyph_renderer.h"
#include "fonts/generator/font_chain.h"
#include "fonts/generator/glyph_set_renderer.h"

namespace {

using namespace lumora;

struct Options {
  std::vector<std::string> fonts;
  std::string output;
  std::string splitDir;
  std::string sheet;
  std::vector<std::string> sheetSets;
  std::string extraGlyphs;
  bool verbose = false;
};

constexpr const char* kUsage =
    "usage: lumora-fontgen --font FILE [--font FILE ...] [--output FILE] [--split DIR]\n"
    "                      [--sheet FILE.png --sets NAME[,NAME...]] [--extra-glyphs FILE]\n"
    "                      [--verbose]\n";

// Cuts text at its commas and drops empty items, so "CP437,,CP866," gives two names. For that text
// the last round starts at text.size(), which is why the loop condition is <=: find returns npos
// there, end equals start, nothing is added and the loop ends.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) items.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

bool ParseOptions(int argc, char** argv, Options& opt, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose") {
      opt.verbose = true;
      continue;
    }
    if (i + 1 >= argc) {
      err = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--font") {
      opt.fonts.push_back(value);
    } else if (arg == "--output") {
      opt.output = value;
    } else if (arg == "--split") {
      opt.splitDir = value;
    } else if (arg == "--sheet") {
      opt.sheet = value;
    } else if (arg == "--sets") {
      opt.sheetSets = SplitList(value);
    } else if (arg == "--extra-glyphs") {
      opt.extraGlyphs = value;
    } else {
      err = "unknown option " + arg;
      return false;
    }
  }
  if (opt.fonts.empty())
    err = "no --font given";
  else if (opt.output.empty() && opt.splitDir.empty() && opt.sheet.empty() &&
           opt.extraGlyphs.empty())
    err = "nothing to do: give --output, --split, --sheet or --extra-glyphs";
  else if (!opt.sheet.empty() && opt.sheetSets.empty())
    err = "--sheet needs --sets";
  return err.empty();
}

void Report(const FontSetRow& set, const GlyphSetMetrics& m) {
  std::printf("%-16s %2d px, baseline at dot row %2d, %d narrowed\n", set.downName, m.pixelSize,
              m.baseline, m.narrowed);
}

// Renders all supported sets into one buffer first, so a set that cannot be drawn stops the run
// before a file is written.
bool WriteAllImages(const Options& opt, const FontChain& chain, std::string& err) {
  Bytes images;
  const FontSetProgress progress = [&](const FontSetRow& set, const GlyphSetMetrics& m) {
    if (opt.verbose) Report(set, m);
  };
  if (!RenderAllFontSets(chain, images, err, progress)) return false;
  if (!opt.output.empty() && !WriteFileAtomic(opt.output, images, err)) return false;
  if (!opt.splitDir.empty()) {
    // The offset walks the rows in the order RenderAllFontSets laid them down. An unsupported row
    // has no bytes in images, so it must be skipped without moving the offset, or the later files
    // would hold the wrong glyphs.
    size_t offset = 0;
    for (const FontSetRow& set : FontSetRows()) {
      if (!set.supported) continue;
      const std::string path = opt.splitDir + "/" + set.downName + ".bin";
      if (!WriteFileAtomic(path, images.substr(offset, ImageSize(set)), err)) return false;
      offset += ImageSize(set);
    }
  }
  std::printf("lumora-fontgen: rendered %zu bytes of font images\n", images.size());
  return true;
}

// Draws the named sets itself instead of cutting them from the full image, so --sheet works
// without --output or --split. One bad name fails the call before the sheet is written.
bool WriteSheet(const Options& opt, const FontChain& chain, std::string& err) {
  std::vector<ContactSheetSet> sets;
  for (const std::string& name : opt.sheetSets) {
    const FontSetRow* set = FindFontSet(name);
    if (!set || !set->supported) {
      err = "no font set named " + name;
      return false;
    }
    ContactSheetSet entry{set, {}};
    GlyphSetMetrics metrics;
    if (!RenderFontSet(*set, chain, entry.image, metrics, err)) return false;
    if (opt.verbose) Report(*set, metrics);
    sets.push_back(std::move(entry));
  }
  return WriteContactSheet(opt.sheet, sets, err);
}

bool WriteExtraGlyphs(const Options& opt, const FontChain& chain, std::string& err) {
  Bytes file;
  int drawn = 0;
  if (!RenderExtraGlyphs(chain, file, drawn, err)) return false;
  if (!WriteFileAtomic(opt.extraGlyphs, file, err)) return false;
  std::printf("lumora-fontgen: drew %d currency signs\n", drawn);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::string err;
  if (!ParseOptions(argc, argv, opt, err)) {
    std::fprintf(stderr, "lumora-fontgen: %s\n%s", err.c_str(), kUsage);
    return 2;
  }
  FontChain chain;
  bool ok = chain.Open(opt.fonts, err);
  if (ok && (!opt.output.empty() || !opt.splitDir.empty())) ok = WriteAllImages(opt, chain, err);
  if (ok && !opt.sheet.empty()) ok = WriteSheet(opt, chain, err);
  if (ok && !opt.extraGlyphs.empty()) ok = WriteExtraGlyphs(opt, chain, err);
  if (!ok) {
    std::fprintf(stderr, "lumora-fontgen: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
