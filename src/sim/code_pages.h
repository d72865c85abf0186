#pragma once
// The display's code-page numbers and the Windows code pages whose characters
// they hold, in its two numberings (firmware below 30: old; 30 and later: new).
namespace lumora::sim {

enum class Numbering { kNone, kOld, kNew };

// The Windows code page for the display's code page number in a numbering
// (kNone reads as the new one), or 437 when the number is not one it knows.
int WindowsCodePageOf(int number, Numbering numbering);
// "old", "new" or nullptr for kNone.
const char* NumberingName(Numbering numbering);

}  // namespace lumora::sim
