#include "serial/port_description.h"

namespace lumora {

// The port list of Windows comes from the registry's serial device map, which
// names the COM port only; no more is described there.
PortDescription DescribePort(const std::string& /*path*/) { return {}; }

}  // namespace lumora
