#include "common/report/decompile_error.h"

void RefuseRecord(std::string_view file_name, std::size_t record, std::size_t record_size,
                  std::string_view what) {
  std::string message(file_name);
  message += ": record " + std::to_string(record) + " (offset " +
             std::to_string(record * record_size) + "): ";
  message += what;
  throw DecompileError(std::move(message));
}

void RefuseFile(std::string_view file_name, std::string_view what) {
  std::string message(file_name);
  message += ": ";
  message += what;
  throw DecompileError(std::move(message));
}
