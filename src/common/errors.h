#pragma once
// The one exception type of the core. Only the helpers that the system lets
// raise an error (HexToInt, HexToBytes) throw it; every handler and
// every command-line command catches it and shows what() as a message.
#include <stdexcept>
#include <string>

namespace lumora {

class LumoraError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumora
