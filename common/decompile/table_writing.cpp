/*
 * Appends records as CSV or JSON to one string, out_, which is either the writer's own whole_ or
 * an OutputPieces' text. The constructor writes the header row or "[". Each AddNumber or AddText
 * wraps its value in StartField and EndField, which count columns and close a record after the
 * last one. End closes a JSON array.
 */
#include "common/decompile/table_writing.h"

#include "common/check/check_output.h"
#include "common/text/quote.h"

namespace tabs {

namespace {

constexpr std::string_view kCsvRecordEnd = "\r\n";

// Appends `field`, quoted where it must be.
void AppendCsvField(std::string& out, Text field) {
  // A field with no quote, comma, CR or LF is written bare. Otherwise it is quoted with its quotes
  // doubled: a"b becomes "a""b" and a,b becomes "a,b".
  if (field.find_first_of("\",\r\n") == Text::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

TableWriter::TableWriter(TableFormat format, std::span<const std::string_view> columns)
    : format_(format), columns_(columns), out_(&whole_) {
  StartTable();
}

TableWriter::TableWriter(TableFormat format, std::span<const std::string_view> columns, OutputPieces& out)
    : format_(format), columns_(columns), pieces_(&out), out_(&out.text()) {
  StartTable();
}

void TableWriter::StartTable() {
  std::string& out = *out_;
  if (format_ == TableFormat::kJson) {
    out += "[";
    return;
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvField(out, columns_[i]);
  }
  out += kCsvRecordEnd;
}

void TableWriter::StartField() {
  std::string& out = *out_;
  const bool first = column_ == 0;
  if (format_ == TableFormat::kCsv) {
    if (!first) out += ',';
    return;
  }
  if (first) {
    // Every record except the first is preceded by a comma, so none comes before the closing
    // "\n]".
    out += any_record_ ? ",\n{" : "\n{";
    any_record_ = true;
  } else {
    out += ", ";
  }
  AppendJsonString(out, columns_[column_]);
  out += ": ";
}

void TableWriter::EndField() {
  // With three columns, the third field's EndField brings column_ back to 0 and ends the record.
  if (++column_ < columns_.size()) return;
  column_ = 0;
  *out_ += format_ == TableFormat::kCsv ? kCsvRecordEnd : "}";
  // Only a finished record is handed on as a piece.
  if (pieces_ != nullptr) pieces_->Done();
}

void TableWriter::AddNumber(std::int64_t value) {
  StartField();
  *out_ += std::to_string(value);
  EndField();
}

void TableWriter::AddText(Text value) {
  StartField();
  if (format_ == TableFormat::kCsv) {
    AppendCsvField(*out_, value);
  } else {
    AppendJsonString(*out_, value);
  }
  EndField();
}

void TableWriter::End() {
  // A table with no record closes as "[]" followed by a line feed.
  if (format_ == TableFormat::kJson) *out_ += any_record_ ? "\n]\n" : "]\n";
}

std::string TableWriter::Finish() {
  End();
  return std::move(whole_);
}

}  // namespace tabs
