#include "common/decompile/table_writing.h"

#include "common/text/quote.h"

namespace tabs {

namespace {

constexpr std::string_view kCsvRecordEnd = "\r\n";

// Appends `field`, quoted where it must be.
void AppendCsvField(std::string& out, Text field) {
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
    : format_(format), columns_(columns) {
  if (format_ == TableFormat::kJson) {
    out_ = "[";
    return;
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out_ += ',';
    AppendCsvField(out_, columns_[i]);
  }
  out_ += kCsvRecordEnd;
}

void TableWriter::StartField() {
  const bool first = column_ == 0;
  if (format_ == TableFormat::kCsv) {
    if (!first) out_ += ',';
    return;
  }
  if (first) {
    out_ += any_record_ ? ",\n{" : "\n{";
    any_record_ = true;
  } else {
    out_ += ", ";
  }
  AppendJsonString(out_, columns_[column_]);
  out_ += ": ";
}

void TableWriter::EndField() {
  if (++column_ < columns_.size()) return;
  column_ = 0;
  out_ += format_ == TableFormat::kCsv ? kCsvRecordEnd : "}";
}

void TableWriter::AddNumber(std::int64_t value) {
  StartField();
  out_ += std::to_string(value);
  EndField();
}

void TableWriter::AddText(Text value) {
  StartField();
  if (format_ == TableFormat::kCsv) {
    AppendCsvField(out_, value);
  } else {
    AppendJsonString(out_, value);
  }
  EndField();
}

std::string TableWriter::Finish() {
  if (format_ == TableFormat::kJson) out_ += any_record_ ? "\n]\n" : "]\n";
  return std::move(out_);
}

}  // namespace tabs
