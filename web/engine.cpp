// The page's engine: the library's calls (tabcompilers/core.h) for the
// page's worker, bound with embind. Bytes go both ways as Uint8Array, so
// that no text is re-encoded on the way; names and counts as plain values;
// the check's findings as the library's JSON report.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <tabcompilers/core.h>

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
// leaves them: its JSON report and its text report (what --check writes on
// standard error), the input named `file_name` in both.
val Check(const std::string& program, const val& text, const val& hidden, const std::string& file_name) {
  return Guarded([&] {
    const tc::Program which = ProgramOf(program);
    const std::string bytes = BytesIn(text);
    tc::CheckOptions options;
    for (const std::string& name : emscripten::vecFromJSArray<std::string>(hidden)) {
      options.warnings.push_back("no-" + name);
    }
    tc::ReportOptions json;
    json.format = tc::ReportFormat::kJson;
    json.file_name = file_name;
    tc::ReportOptions plain;
    plain.file_name = file_name;
    val result = val::object();
    result.set("json", BytesOut(tc::CheckReport(which, bytes, options, json)));
    result.set("text", BytesOut(tc::CheckReport(which, bytes, options, plain)));
    return result;
  });
}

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

}  // namespace

EMSCRIPTEN_BINDINGS(tabcompilers) {
  emscripten::function("facts", &Facts);
  emscripten::function("kinds", &Kinds);
  emscripten::function("compile", &Compile);
  emscripten::function("check", &Check);
  emscripten::function("decompile", &Decompile);
}
