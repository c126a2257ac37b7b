/*
 * Appends one field to the record being built.
 */
#include "common/text/csv_writing.h"

void AppendCsvField(std::string& out, Text field) {
  if (field.find_first_of("\",\r\n") == Text::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    // A quote is doubled, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}
