#pragma once

// Compiles "versions.ini" in the working directory into "versions.dat": one
// record per section. Raises the first error it meets; the records written
// before it stay in the file.
void ConvertVersions();
