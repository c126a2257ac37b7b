#include "common/report.h"
#include "waretab/convert_items.h"

int main() { return RunReported(ConvertItems); }
