/*
 * Gives the calling thread its own file table through unshare(CLONE_FILES).
 */
#include "common/file_table.h"

#include <sched.h>

bool StopSharingFileTable() { return unshare(CLONE_FILES) == 0; }
