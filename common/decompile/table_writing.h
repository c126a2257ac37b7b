// Records written as a table of named fields, for programs that read CSV
// or JSON:
//
//   CSV   a header row of the column names, then one row per record, as
//         RFC 4180 writes it: fields apart by ",", each record ended by
//         CR LF, and a field in double quotes, each of its quotes doubled,
//         when it holds a quote, a comma, a CR or an LF. Every other byte
//         is written as it is, so that the field reads back as exactly its
//         bytes;
//   JSON  one array with an object per record, on a line of its own,
//         numbers as JSON numbers and texts as strings
//         (common/text/quote.h), ending with a line feed:
//
//           [
//           {"Record": 0, "Name": "Short sword"},
//           {"Record": 1, "Name": "Healing draught"}
//           ]
//
// Each record gives one field per column, in the order of the columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/text/text.h"

namespace tabs {

enum class TableFormat { kCsv, kJson };

class TableWriter {
 public:
  // `columns` must outlive the writer.
  TableWriter(TableFormat format, std::span<const std::string_view> columns);

  // The next field of the current record; after the last column's, the next
  // field starts a new record.
  void AddNumber(std::int64_t value);
  void AddText(Text value);

  // The whole table, after the last record's last field.
  std::string Finish();

 private:
  // Starts the next field: the separator, the key, the record's start.
  void StartField();
  // Ends the record after its last column.
  void EndField();

  TableFormat format_;
  std::span<const std::string_view> columns_;
  std::size_t column_ = 0;  // the column of the next field
  bool any_record_ = false;
  std::string out_;
};

}  // namespace tabs
