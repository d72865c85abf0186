/*
 * Converts a time to local calendar fields; Microsoft's localtime_s takes the result first.
 */
#include "common/local_time.h"

namespace lumora {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

}  // namespace lumora
