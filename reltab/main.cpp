#include "common/report.h"
#include "reltab/convert_versions.h"

int main() { return RunReported(ConvertVersions); }
