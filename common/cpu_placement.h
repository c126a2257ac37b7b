// Which CPU a thread runs on. Linux tends to start a new thread on the CPU
// of the thread that started it and to spread them only later; a job that
// is meant to run beside its starter from the first moment moves away
// itself.
#pragma once

// The CPU the calling thread runs on now, or -1 when the system does not say.
int CurrentCpu();

// Moves the calling thread to another CPU than `cpu`, when it may run on
// another one, and then leaves the scheduler free to place it on any CPU it
// could before. Does nothing when `cpu` is -1 or no other CPU is allowed.
void MoveOffCpu(int cpu);
