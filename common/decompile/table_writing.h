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
//
// A writer given OutputPieces (common/check/check_output.h) hands the table
// on in pieces as it is made, so that a table of many records is never held
// whole; one given none keeps it whole, for Finish() to return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/text/text.h"

namespace tabs {

enum class TableFormat { kCsv, kJson };

class OutputPieces;

class TableWriter {
 public:
  // A writer that keeps the table whole. `columns` must outlive the writer.
  TableWriter(TableFormat format, std::span<const std::string_view> columns);
  // A writer that appends to `out`, which it tells after each record that
  // an item is done. `columns` and `out` must outlive the writer.
  TableWriter(TableFormat format, std::span<const std::string_view> columns, OutputPieces& out);
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // The next field of the current record; after the last column's, the next
  // field starts a new record.
  void AddNumber(std::int64_t value);
  void AddText(Text value);

  // Writes the table's end, after the last record's last field; what is
  // still held in the pieces goes on with their Finish().
  void End();

  // The whole table, after the last record's last field, of a writer that
  // keeps it whole.
  std::string Finish();

 private:
  // The header row, or the array's start.
  void StartTable();
  // Starts the next field: the separator, the key, the record's start.
  void StartField();
  // Ends the record after its last column.
  void EndField();

  TableFormat format_;
  std::span<const std::string_view> columns_;
  std::size_t column_ = 0;  // the column of the next field
  bool any_record_ = false;
  std::string whole_;               // the table, when kept whole
  OutputPieces* pieces_ = nullptr;  // else where it goes
  std::string* out_;                // what the fields are appended to
};

}  // namespace tabs
