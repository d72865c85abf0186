// libFuzzer target for the profile reader. Any file must be read without a
// crash; a refused one names the file; every member and element the placed
// reading records lies inside the text, a member at the quote of its name.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "rollout/json_places.h"
#include "rollout/profile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora;
  using fuzz::Check;
  static fuzz::ScratchFile file;
  const std::string& path = file.Write(data, size);
  Profile profile;
  const OpResult read = ReadProfile(path, profile);
  Check(read.ok || read.error.find(path) != std::string::npos, "a refused profile names its file");

  PlacedJson json;
  if (!ReadPlacedJson(std::string(reinterpret_cast<const char*>(data), size), json)) return 0;
  for (const auto& [pointer, offset] : json.offsets) {
    Check(offset < json.text.size() || (offset == 0 && json.text.empty()),
          "a place lies inside the text");
    if (!pointer.empty()) {
      const nlohmann::ordered_json::json_pointer at(pointer);
      if (json.value.at(at.parent_pointer()).is_object()) {
        Check(json.text[offset] == '"', "a member is placed at its name");
      }
    }
    (void)json.PlaceOf(pointer);
  }
  return 0;
}
