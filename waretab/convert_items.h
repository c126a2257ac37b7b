#pragma once

// Compiles "items.txt" in the working directory into "items.dat": one
// record per key of every section but the first one named "Default". Raises
// the first error it meets; the records written before it stay in the file.
void ConvertItems();
