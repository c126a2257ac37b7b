#include "common/program/run_reported.h"
#include "reltab/convert_versions.h"

int main() {
  return RunReported([] { ConvertVersions("versions.ini", "versions.dat"); });
}
