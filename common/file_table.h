// The table of open files, which the threads of a process share.
#pragma once

// Gives the calling thread a table of its own, a copy of the shared one.
// While two threads share the table, the kernel takes a reference to the
// file, and the lock on its position, for every read or write of every
// thread, in case another thread closes it meanwhile: a thread that does
// no I/O spares the others that cost by leaving. Returns false when the
// copy could not be made; the table then stays shared.
bool StopSharingFileTable();
