#include "common/program/run_reported.h"
#include "waretab/convert_items.h"

int main() {
  return RunReported([] { ConvertItems("items.txt", "items.dat"); });
}
