#include "common/cpu_placement.h"

#include <sched.h>

#include <cstddef>

int CurrentCpu() { return sched_getcpu(); }

void MoveOffCpu(int cpu) {
  // cpu_set_t holds CPU_SETSIZE CPUs; on a machine with more,
  // sched_getaffinity fails and the thread stays where the scheduler put it.
  if (cpu < 0 || cpu >= CPU_SETSIZE) return;
  const auto index = static_cast<std::size_t>(cpu);
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  if (!CPU_ISSET(index, &allowed) || CPU_COUNT(&allowed) < 2) return;
  cpu_set_t others = allowed;
  CPU_CLR(index, &others);
  // Narrowing the set moves the thread before the call returns; widening it
  // again leaves the thread where it now is.
  if (sched_setaffinity(0, sizeof others, &others) == 0) sched_setaffinity(0, sizeof allowed, &allowed);
}
