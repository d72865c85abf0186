#include "common/local_time.h"

namespace lumora {

// The same thread-safe call under two names, with its arguments swapped.
std::tm LocalTime(std::time_t moment) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return local;
}

}  // namespace lumora
