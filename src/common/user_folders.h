#pragma once
// The user's own folders, as the platform names them.
#include <string>

namespace lumora {

// The home folder: $HOME, else the password entry's; "." when neither is known.
// (Windows: %USERPROFILE%.)
std::string UserHomeFolder();

// Where the tool keeps what it remembers between runs (not settings):
// $XDG_STATE_HOME/lumora, else ~/.local/state/lumora; %LOCALAPPDATA%\Lumora
// on Windows. An XDG folder counts only when it is absolute.
std::string UserStateFolder();

}  // namespace lumora
