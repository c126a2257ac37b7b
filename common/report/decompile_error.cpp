/*
 * Builds the one-line refusal messages and throws them. RequireWholeRecords checks that a file
 * divides into records and hands any leftover to RefuseRecord.
 */
#include "common/report/decompile_error.h"

void RefuseRecord(std::string_view file_name, std::size_t record, std::size_t record_size,
                  std::string_view what) {
  std::string message(file_name);
  // The offset is record × record_size. Record 3 of 16-byte records starts at byte 48.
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

void RequireWholeRecords(std::string_view records, std::size_t record_size, std::string_view file_name) {
  // record_size is the divisor here and below, so it must not be 0. Example: a 50-byte file of
  // 16-byte records leaves 2 bytes, and the refusal names record 3 at offset 48.
  if (const std::size_t rest = records.size() % record_size; rest != 0) {
    RefuseRecord(file_name, records.size() / record_size, record_size,
                 "the file ends " + std::to_string(rest) + " bytes into this record, a compiled file holds whole " +
                     std::to_string(record_size) + "-byte records");
  }
}
