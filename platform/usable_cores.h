// The number of cores this process may run on: its processor affinity (taskset, a container's
// cpuset), not the machine's count.
#pragma once

namespace platform {

// At least 1.
int UsableCores();

}  // namespace platform
