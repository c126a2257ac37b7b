// The page's engine: the library's calls (tabcompilers/core.h) for the
// page's worker, bound with embind. Bytes go both ways as Uint8Array, so
// that no text is re-encoded on the way; names and counts as plain values;
// the check's diagnostics and the records' fields, of which there may be
// hundreds of thousands, as columns of typed arrays, so that they cross in
// a few calls and nothing is parsed again on the other side.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <tabcompilers/core.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace tc = tabcompilers;
using emscripten::val;

tc::Program ProgramOf(const std::string& name) {
  const std::optional<tc::Program> program = tc::ProgramNamed(name);
  if (!program) throw std::invalid_argument("no program named '" + name + "'");
  return *program;
}

// The bytes of a Uint8Array, copied into the engine's memory.
std::string BytesIn(const val& array) {
  std::string bytes(array["length"].as<std::size_t>(), '\0');
  val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())))
      .call<void>("set", array);
  return bytes;
}

// A Uint8Array of its own holding `bytes`.
val BytesOut(std::string_view bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

// A Uint32Array of its own holding `numbers`.
val NumbersOut(const std::vector<std::uint32_t>& numbers) {
  return val::global("Uint32Array").new_(emscripten::typed_memory_view(numbers.size(), numbers.data()));
}

// A count or an offset as a Uint32Array holds it: all of them fit, the
// engine's memory being 32-bit.
static_assert(sizeof(std::size_t) <= sizeof(std::uint32_t));
std::uint32_t Uint32(std::size_t number) { return static_cast<std::uint32_t>(number); }

// Runs `call`; an exception comes back as {error: what}, since one thrown
// through embind reaches JavaScript as a bare number.
template <typename Call>
val Guarded(Call call) {
  try {
    return call();
  } catch (const std::exception& exception) {
    val result = val::object();
    result.set("error", std::string(exception.what()));
    return result;
  }
}

val Facts(const std::string& program) {
  return Guarded([&] {
    const tc::ProgramFacts facts = tc::Facts(ProgramOf(program));
    val result = val::object();
    result.set("name", std::string(facts.name));
    result.set("defaultInput", std::string(facts.default_input));
    result.set("defaultOutput", std::string(facts.default_output));
    result.set("recordSize", facts.record_size);
    result.set("version", std::string(tc::Version()));
    return result;
  });
}

val Kinds(const std::string& program) {
  return Guarded([&] {
    val result = val::array();
    for (const tc::DiagnosticKind& kind : tc::DiagnosticKinds(ProgramOf(program))) {
      val entry = val::object();
      entry.set("name", std::string(kind.name));
      entry.set("severity", std::string(tc::SeverityName(kind.severity)));
      entry.set("description", std::string(kind.description));
      result.call<void>("push", entry);
    }
    return result;
  });
}

val Compile(const std::string& program, const val& text) {
  return Guarded([&] {
    const tc::CompileResult compiled = tc::Compile(ProgramOf(program), BytesIn(text));
    val result = val::object();
    result.set("records", BytesOut(compiled.records));
    result.set("recordCount", compiled.record_count);
    result.set("sectionCount", compiled.section_count);
    if (compiled.failure) {
      val failure = val::object();
      failure.set("className", compiled.failure->class_name);
      failure.set("message", BytesOut(compiled.failure->message));
      failure.set("report", BytesOut(compiled.failure->report));
      result.set("failure", failure);
    } else {
      result.set("failure", val::null());
    }
    return result;
  });
}

// The check with the warnings of `hidden` kinds left out, as -Wno-NAME
// leaves them, the text checked once: its counts, its text report (what
// --check writes on standard error) naming the input `file_name`, and its
// diagnostics in line order, a column of values each, so that many cost
// few crossings: kinds (Uint8Array, an index into kindNames), severities
// (Uint8Array, an index into severityNames), lines, columns, lengths
// (Uint32Array), and the messages' bytes one after another (messages,
// Uint8Array) with where each ends (messageEnds, Uint32Array).
val Check(const std::string& program, const val& text, const val& hidden, const std::string& file_name) {
  return Guarded([&] {
    const tc::Program which = ProgramOf(program);
    const std::string bytes = BytesIn(text);
    tc::CheckOptions options;
    for (const std::string& name : emscripten::vecFromJSArray<std::string>(hidden)) {
      options.warnings.push_back("no-" + name);
    }
    const tc::CheckResult checked = tc::Check(which, bytes, options);
    const std::vector<tc::DiagnosticKind> kinds = tc::DiagnosticKinds(which);
    val kind_names = val::array();
    for (const tc::DiagnosticKind& kind : kinds) kind_names.call<void>("push", std::string(kind.name));
    val severity_names = val::array();
    for (const tc::Severity severity : {tc::Severity::kError, tc::Severity::kWarning}) {
      severity_names.call<void>("push", std::string(tc::SeverityName(severity)));
    }
    std::vector<std::uint32_t> fix_of, fix_lines, fix_columns, fix_lengths, fix_text_ends;
    std::string fix_texts;
    std::vector<std::uint32_t> related_of, related_lines, related_columns, related_lengths, related_ends;
    std::string related_messages;
    const std::size_t count = checked.diagnostics.size();
    std::string kind_of(count, '\0');
    std::string severity_of(count, '\0');
    std::vector<std::uint32_t> lines, columns, lengths, message_ends;
    lines.reserve(count);
    columns.reserve(count);
    lengths.reserve(count);
    message_ends.reserve(count);
    std::string messages;
    for (std::size_t i = 0; i < count; ++i) {
      const tc::Diagnostic& diagnostic = checked.diagnostics[i];
      std::size_t kind = 0;
      while (kind < kinds.size() && kinds[kind].name != diagnostic.kind) ++kind;
      if (kind == kinds.size()) throw std::logic_error("the check found a kind it does not list");
      kind_of[i] = static_cast<char>(kind);
      severity_of[i] = diagnostic.severity == tc::Severity::kError ? 0 : 1;
      lines.push_back(Uint32(diagnostic.line));
      columns.push_back(Uint32(diagnostic.column));
      lengths.push_back(Uint32(diagnostic.length));
      messages += diagnostic.message;
      message_ends.push_back(Uint32(messages.size()));
      if (diagnostic.fix) {
        fix_of.push_back(Uint32(i));
        fix_lines.push_back(Uint32(diagnostic.fix->range.line));
        fix_columns.push_back(Uint32(diagnostic.fix->range.column));
        fix_lengths.push_back(Uint32(diagnostic.fix->range.length));
        fix_texts += diagnostic.fix->title;
        fix_text_ends.push_back(Uint32(fix_texts.size()));
        fix_texts += diagnostic.fix->replacement;
        fix_text_ends.push_back(Uint32(fix_texts.size()));
      }
      if (diagnostic.related) {
        related_of.push_back(Uint32(i));
        related_lines.push_back(Uint32(diagnostic.related->range.line));
        related_columns.push_back(Uint32(diagnostic.related->range.column));
        related_lengths.push_back(Uint32(diagnostic.related->range.length));
        related_messages += diagnostic.related->message;
        related_ends.push_back(Uint32(related_messages.size()));
      }
    }
    tc::ReportOptions report;
    report.file_name = file_name;
    val result = val::object();
    result.set("errors", checked.errors);
    result.set("warnings", checked.warnings);
    result.set("text", BytesOut(tc::FormatCheckReport(which, bytes, checked, report)));
    result.set("kindNames", kind_names);
    result.set("severityNames", severity_names);
    result.set("kinds", BytesOut(kind_of));
    result.set("severities", BytesOut(severity_of));
    result.set("lines", NumbersOut(lines));
    result.set("columns", NumbersOut(columns));
    result.set("lengths", NumbersOut(lengths));
    result.set("messages", BytesOut(messages));
    result.set("messageEnds", NumbersOut(message_ends));
    val fixes = val::object();
    fixes.set("of", NumbersOut(fix_of));
    fixes.set("lines", NumbersOut(fix_lines));
    fixes.set("columns", NumbersOut(fix_columns));
    fixes.set("lengths", NumbersOut(fix_lengths));
    fixes.set("texts", BytesOut(fix_texts));
    fixes.set("textEnds", NumbersOut(fix_text_ends));
    result.set("fixes", fixes);
    val related = val::object();
    related.set("of", NumbersOut(related_of));
    related.set("lines", NumbersOut(related_lines));
    related.set("columns", NumbersOut(related_columns));
    related.set("lengths", NumbersOut(related_lengths));
    related.set("messages", BytesOut(related_messages));
    related.set("messageEnds", NumbersOut(related_ends));
    result.set("related", related);
    return result;
  });
}

// A record file in one of the decompiled views (ini, csv, json) as bytes,
// as the programs write it, or the refusal of a file no run can leave.
val Decompile(const std::string& program, const val& records, const std::string& format,
              const std::string& file_name) {
  return Guarded([&] {
    const std::optional<tc::DecompileFormat> which = tc::DecompileFormatNamed(format);
    if (!which) throw std::invalid_argument("no format named '" + format + "'");
    const tc::DecompileResult decompiled = tc::Decompile(ProgramOf(program), BytesIn(records), *which, file_name);
    val result = val::object();
    result.set("text", BytesOut(decompiled.text));
    result.set("refusal", decompiled.refusal ? BytesOut(*decompiled.refusal) : val::null());
    return result;
  });
}

// The fields of a CSV text as RFC 4180 writes them (rows ended by CR LF,
// fields apart by commas, a quoted field's quotes doubled), each as a byte
// range [start, end) of the text followed by `extra`: the fields that are
// no range of the text (those with a doubled quote). `rows` holds where
// each row's fields start in `fields`, and after the last row their count.
struct CsvFields {
  std::vector<std::uint32_t> fields;  // start, end, start, end, ...
  std::vector<std::uint32_t> rows;
  std::string extra;
};

CsvFields FieldsOf(std::string_view csv) {
  CsvFields table;
  const std::size_t size = csv.size();
  std::string field;  // the current field's bytes, its quotes taken out
  std::size_t start = 0;  // where the field's text starts
  std::size_t row_start = 0;
  bool quoted = false;
  const auto end_field = [&](std::size_t end) {
    const std::string_view raw = csv.substr(start, end - start);
    std::size_t first = start;
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"' &&
        raw.substr(1, raw.size() - 2).find('"') == std::string_view::npos) {
      first = start + 1;  // "a,b": the bytes between the quotes
    } else if (raw.find('"') != std::string_view::npos) {
      first = size + table.extra.size();
      table.extra += field;
    }
    table.fields.push_back(Uint32(first));
    table.fields.push_back(Uint32(first + field.size()));
    field.clear();
  };
  const auto end_row = [&](std::size_t end) {
    table.rows.push_back(Uint32(table.fields.size() / 2));
    start = row_start;
    for (std::size_t at = row_start; at < end; ++at) {
      const char c = csv[at];
      if (quoted) {
        if (c == '"' && at + 1 < end && csv[at + 1] == '"') {
          field += '"';
          ++at;
        } else if (c == '"') {
          quoted = false;
        } else {
          field += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        end_field(at);
        start = at + 1;
      } else {
        field += c;
      }
    }
    end_field(end);
    quoted = false;
  };
  // Rows end at a CR LF outside quotes; a last row without one ends the text.
  bool in_quotes = false;
  for (std::size_t at = 0; at < size; ++at) {
    if (csv[at] == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes && csv[at] == '\r' && at + 1 < size && csv[at + 1] == '\n') {
      end_row(at);
      ++at;
      row_start = at + 1;
    }
  }
  if (row_start < size) end_row(size);
  table.rows.push_back(Uint32(table.fields.size() / 2));
  return table;
}

// The records of a record file, as the CSV view gives them: {bytes (the
// CSV text, then the fields that are not part of it), csvLength, fields
// (byte ranges, two numbers a field), rows (where each row's fields start,
// the header first, then their count)}; or {refusal} for a file no run can
// leave. The CSV text is the program's, byte for byte.
val Records(const std::string& program, const val& records, const std::string& file_name) {
  return Guarded([&] {
    tc::DecompileResult csv = tc::Decompile(ProgramOf(program), BytesIn(records), tc::DecompileFormat::kCsv, file_name);
    val result = val::object();
    if (csv.refusal) {
      result.set("refusal", BytesOut(*csv.refusal));
      return result;
    }
    const std::size_t csv_length = csv.text.size();
    const CsvFields table = FieldsOf(csv.text);
    csv.text += table.extra;
    result.set("refusal", val::null());
    result.set("bytes", BytesOut(csv.text));
    result.set("csvLength", static_cast<double>(csv_length));
    result.set("fields", NumbersOut(table.fields));
    result.set("rows", NumbersOut(table.rows));
    return result;
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(tabcompilers) {
  emscripten::function("facts", &Facts);
  emscripten::function("kinds", &Kinds);
  emscripten::function("compile", &Compile);
  emscripten::function("check", &Check);
  emscripten::function("decompile", &Decompile);
  emscripten::function("records", &Records);
}
