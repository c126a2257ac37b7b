// tabcompilers._core, the engine of the Python package tabcompilers
// (tabcompilers/__init__.py): the library's compile, check and decompile
// (tabcompilers/core.h) on bytes and str, one Program object per program,
// which pickles by its name.
//
// Arguments are checked and copied into C++ strings while the GIL is held
// (a str as its bytes with surrogate escapes taken back, a path as the os
// module takes one); the engine then runs with the GIL released, so that
// Python threads compile and check at once. Results come back as bytes,
// str, lists and the package's named tuples; a failed run raises the
// package's CompileError, a refused record file its DecompileError, a
// wrong argument TypeError or ValueError (a buffer that is not C-contiguous
// the BufferError of its own).
#include <pybind11/pybind11.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tabcompilers/core.h"

namespace py = pybind11;

namespace {

namespace tc = tabcompilers;

std::string TypeName(const py::handle& value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

// The bytes of a str: its UTF-8, with the lone surrogates U+DC80 to U+DCFF
// taken back to the bytes they stand for ("surrogateescape", the rule of
// os.fsencode and of the JSON views), so that a str the module or the os
// module gave for bytes gives those bytes back. Any other lone surrogate
// raises UnicodeEncodeError.
std::string StrBytes(const py::handle& text) {
  Py_ssize_t size = 0;
  if (const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size)) {
    return std::string(data, static_cast<std::size_t>(size));
  }
  if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
  PyErr_Clear();
  const py::object encoded =
      py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!encoded) throw py::error_already_set();
  return std::string(PyBytes_AS_STRING(encoded.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.ptr())));
}

// The bytes of a bytes-like object, as any function of Python's that takes
// one reads them: a C-contiguous buffer of any shape and item size, whole.
// An object that cannot give one (a non-contiguous memoryview, say) raises
// the BufferError of its own.
std::string BufferBytes(const py::handle& value) {
  Py_buffer view;
  if (PyObject_GetBuffer(value.ptr(), &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
  struct Release {
    Py_buffer* view;
    ~Release() { PyBuffer_Release(view); }
  } release{&view};
  return std::string(static_cast<const char*>(view.buf), static_cast<std::size_t>(view.len));
}

// A text argument: str (encoded as UTF-8, see StrBytes) or any bytes-like
// object, copied.
std::string TextArgument(const py::handle& value, const char* name) {
  if (PyUnicode_Check(value.ptr())) return StrBytes(value);
  if (PyObject_CheckBuffer(value.ptr()) != 0) return BufferBytes(value);
  throw py::type_error(std::string(name) + " must be bytes or str, not " + TypeName(value));
}

// Record file bytes: any bytes-like object, but not str.
std::string BytesArgument(const py::handle& value, const char* name) {
  if (PyUnicode_Check(value.ptr())) {
    throw py::type_error(std::string(name) + " must be a bytes-like object, not str");
  }
  return TextArgument(value, name);
}

// A str argument (a format, a warning's name): its bytes, as StrBytes gives
// them.
std::string StrArgument(const py::handle& value, const char* name) {
  if (!PyUnicode_Check(value.ptr())) {
    throw py::type_error(std::string(name) + " must be str, not " + TypeName(value));
  }
  return StrBytes(value);
}

// A path, as Python's os functions take one: str (its bytes as os.fsencode
// gives them), bytes, or an os.PathLike giving either.
std::string PathArgument(const py::handle& value, const char* name) {
  if (!PyUnicode_Check(value.ptr()) && !PyBytes_Check(value.ptr()) &&
      !py::hasattr(py::type::handle_of(value), "__fspath__")) {
    throw py::type_error(std::string(name) + " must be str, bytes or os.PathLike, not " + TypeName(value));
  }
  py::object path = py::reinterpret_steal<py::object>(PyOS_FSPath(value.ptr()));
  if (!path) throw py::error_already_set();
  if (PyUnicode_Check(path.ptr())) {
    path = py::reinterpret_steal<py::object>(PyUnicode_EncodeFSDefault(path.ptr()));
    if (!path) throw py::error_already_set();
  }
  return std::string(PyBytes_AS_STRING(path.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(path.ptr())));
}

// A file name: None (the program's default, given as empty) or a path.
std::string OptionalNameArgument(const py::handle& value, const char* name) {
  if (value.is_none()) return {};
  std::string text = PathArgument(value, name);
  if (text.empty()) throw py::value_error(std::string(name) + " must not be empty");
  return text;
}

// The -W arguments: an iterable of str, not a str itself (whose letters
// would be taken for names).
std::vector<std::string> WarningsArgument(const py::handle& value) {
  if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) || !py::isinstance<py::iterable>(value)) {
    throw py::type_error("warnings must be a sequence of str, not " + TypeName(value));
  }
  std::vector<std::string> warnings;
  for (const py::handle item : value) {
    warnings.push_back(StrArgument(item, "each of warnings"));
  }
  return warnings;
}

py::str SeverityText(tc::Severity severity) {
  const std::string_view name = tc::SeverityName(severity);
  return py::str(name.data(), name.size());
}

py::str Text(std::string_view text) { return py::str(text.data(), text.size()); }

// A text of the engine that may quote the table's bytes (a report, a
// message): bytes that are not UTF-8 decode as surrogate escapes, as
// Python's own file names do, and encode back with "surrogateescape".
py::str Decoded(std::string_view text) {
  PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

// Raises ValueError with `message`, whose bytes that are not UTF-8 (those
// of an argument it quotes) come back as surrogate escapes.
[[noreturn]] void RaiseValueError(const std::string& message) {
  PyErr_SetObject(PyExc_ValueError, Decoded(message).ptr());
  throw py::error_already_set();
}

py::bytes Bytes(const std::string& bytes) { return py::bytes(bytes.data(), bytes.size()); }

// A str made of UTF-8 pieces as they come, decoded as Decoded() decodes a
// whole text, into one str object grown in place: a long text is never
// held twice, neither as UTF-8 beside its str nor as pieces beside their
// join. The str is made with the kind (the bytes per character) of the
// widest character so far and copied to a wider one when a wider character
// comes, so that it ends as Python makes a str of the same characters.
// Growing it reallocates the one object, which for a large one moves no
// bytes. Every call with the GIL held.
class StrBuilder {
 public:
  StrBuilder() = default;
  StrBuilder(const StrBuilder&) = delete;
  StrBuilder& operator=(const StrBuilder&) = delete;
  ~StrBuilder() { Py_XDECREF(str_); }

  // A piece ends after a whole character (WriteCheckReport, core.h): it
  // decodes as it would within the whole text. An ASCII piece, most of a
  // report, is copied straight in while the str holds a byte a character.
  void Append(std::string_view utf8) {
    const auto length = static_cast<Py_ssize_t>(utf8.size());
    if (IsAscii(utf8) && (str_ == nullptr || PyUnicode_KIND(str_) == PyUnicode_1BYTE_KIND)) {
      Reserve(length, 0x7F);
      Populate();
      std::memcpy(PyUnicode_1BYTE_DATA(str_) + length_, utf8.data(), utf8.size());
      length_ += length;
      return;
    }
    const py::str piece = Decoded(utf8);
    const Py_ssize_t characters = PyUnicode_GET_LENGTH(piece.ptr());
    Reserve(characters, PyUnicode_MAX_CHAR_VALUE(piece.ptr()));
    Populate();
    if (PyUnicode_CopyCharacters(str_, length_, piece.ptr(), 0, characters) < 0) throw py::error_already_set();
    length_ += characters;
  }

  py::str Finish() {
    if (str_ == nullptr) return py::str();
    if (PyUnicode_Resize(&str_, length_) != 0) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(std::exchange(str_, nullptr));
  }

 private:
  static constexpr Py_ssize_t kFirstCapacity = 64 * 1024;
  static constexpr std::uintptr_t kPopulated = 4 << 20;

  static bool IsAscii(std::string_view bytes) {
    unsigned char any = 0;
    for (const char c : bytes) any |= static_cast<unsigned char>(c);
    return any < 0x80;
  }

  // Room for `more` characters of up to `widest`.
  void Reserve(Py_ssize_t more, Py_UCS4 widest) {
    const Py_ssize_t needed = length_ + more;
    if (str_ == nullptr || widest > PyUnicode_MAX_CHAR_VALUE(str_)) {
      const Py_ssize_t capacity = std::max({needed, capacity_, kFirstCapacity});
      PyObject* wider =
          PyUnicode_New(capacity, str_ == nullptr ? widest : std::max(widest, PyUnicode_MAX_CHAR_VALUE(str_)));
      if (wider == nullptr) throw py::error_already_set();
      if (str_ != nullptr && PyUnicode_CopyCharacters(wider, 0, str_, 0, length_) < 0) {
        Py_DECREF(wider);
        throw py::error_already_set();
      }
      Py_XDECREF(str_);
      str_ = wider;
    } else if (needed > capacity_) {
      if (PyUnicode_Resize(&str_, std::max(needed, capacity_ * 2)) != 0) throw py::error_already_set();
    } else {
      return;
    }
    capacity_ = PyUnicode_GET_LENGTH(str_);
    populated_ = 0;  // the str may have moved
  }

  // Faults in the room about to be written, up to kPopulated bytes ahead:
  // one system call instead of a page fault for each 4 KiB, which a report
  // of hundreds of MB would otherwise spend a third of its time in (the
  // program's writes to a file take no faults). Only advice: where the
  // system lacks it, the pages fault in as they are written.
  // Kept for speed: 12% to 22% of a large report's time (bench/README.md,
  // "The speed mechanisms, measured").
  void Populate() {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    const auto kind = static_cast<std::uintptr_t>(PyUnicode_KIND(str_));
    const auto data = reinterpret_cast<std::uintptr_t>(PyUnicode_DATA(str_));
    const std::uintptr_t written = data + static_cast<std::uintptr_t>(length_) * kind;
    if (written + kPopulated / 2 < populated_) return;
    const std::uintptr_t begin = (written + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end =
        std::min(begin + kPopulated, (data + static_cast<std::uintptr_t>(capacity_) * kind) & ~(kPage - 1));
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    populated_ = end;
#endif
  }

  PyObject* str_ = nullptr;  // its first length_ characters written, room for capacity_
  Py_ssize_t length_ = 0;
  Py_ssize_t capacity_ = 0;
  std::uintptr_t populated_ = 0;  // the address up to which Populate() faulted pages in
};

// One program as Python sees it.
class ProgramObject {
 public:
  ProgramObject(tc::Program program, py::object diagnostic, py::object check_result, py::object compile_error,
                py::object decompile_error, py::tuple kinds)
      : program_(program),
        facts_(tc::Facts(program)),
        diagnostic_(std::move(diagnostic)),
        check_result_(std::move(check_result)),
        compile_error_(std::move(compile_error)),
        decompile_error_(std::move(decompile_error)),
        kinds_(std::move(kinds)) {}

  const tc::ProgramFacts& facts() const { return facts_; }
  // A new list at each call: the caller may change it.
  py::list kinds() const { return py::list(kinds_); }

  py::bytes Compile(const py::handle& text_argument) const {
    const std::string text = TextArgument(text_argument, "text");
    tc::CompileResult result;
    {
      const py::gil_scoped_release released;
      result = tc::Compile(program_, text);
    }
    if (result.failure) {
      const tc::CompileFailure& failure = *result.failure;
      const py::object error =
          compile_error_(Text(failure.class_name), Decoded(failure.message), Decoded(failure.report),
                         Bytes(result.records), py::int_(result.record_count));
      PyErr_SetObject(compile_error_.ptr(), error.ptr());
      throw py::error_already_set();
    }
    return Bytes(result.records);
  }

  // (Whether the check fails, the one thing `strict` changes, is not among
  // what check() gives: it takes no `strict`.)
  py::list Check(const py::handle& text, const py::handle& warnings) const {
    return Diagnostics(CheckText(text, warnings, false));
  }

  py::object CheckResult(const py::handle& text, const py::handle& warnings, bool strict) const {
    const tc::CheckResult result = CheckText(text, warnings, strict);
    return check_result_(Diagnostics(result), py::int_(result.errors), py::int_(result.warnings),
                         py::bool_(result.failed));
  }

  // (A report is the same with and without strictness, which only changes
  // whether the check fails: it takes no `strict`.)
  py::str CheckReport(const py::handle& text_argument, const py::handle& format, const py::handle& warnings,
                      const py::handle& file_name, bool caret, const py::handle& working_directory) const {
    const std::string text = TextArgument(text_argument, "text");
    tc::CheckOptions options;
    options.warnings = WarningsArgument(warnings);
    tc::ReportOptions report;
    const std::string format_name = StrArgument(format, "format");
    const std::optional<tc::ReportFormat> chosen = tc::ReportFormatNamed(format_name);
    if (!chosen) {
      RaiseValueError("unknown check report format '" + format_name +
                      "' (one of 'text', 'json', 'sarif', 'github')");
    }
    report.format = *chosen;
    report.file_name = OptionalNameArgument(file_name, "file_name");
    report.caret = caret;
    if (working_directory.is_none()) {
      report.working_directory = PathArgument(py::module_::import("os").attr("getcwdb")(), "working_directory");
    } else {
      report.working_directory = PathArgument(working_directory, "working_directory");
      if (report.working_directory.empty() || report.working_directory.front() != '/') {
        RaiseValueError("working_directory must be an absolute path, not '" + report.working_directory + "'");
      }
    }
    // The report is made into its str as it is written, a piece at a time
    // with the GIL taken for each; the check and the formatting run without.
    StrBuilder written;
    {
      const py::gil_scoped_release released;
      tc::WriteCheckReport(program_, text, options, report, [&written](std::string_view piece) {
        const py::gil_scoped_acquire held;
        written.Append(piece);
      });
    }
    return written.Finish();
  }

  py::bytes Decompile(const py::handle& data, const py::handle& format, const py::handle& file_name) const {
    const std::string records = BytesArgument(data, "data");
    const std::string format_name = StrArgument(format, "format");
    const std::optional<tc::DecompileFormat> chosen = tc::DecompileFormatNamed(format_name);
    if (!chosen) {
      RaiseValueError("unknown decompile format '" + format_name + "' (one of 'ini', 'csv', 'json')");
    }
    const std::string name = OptionalNameArgument(file_name, "file_name");
    tc::DecompileResult result;
    {
      const py::gil_scoped_release released;
      result = tc::Decompile(program_, records, *chosen, name);
    }
    if (result.refusal) {
      const py::object error = decompile_error_(Decoded(*result.refusal));
      PyErr_SetObject(decompile_error_.ptr(), error.ptr());
      throw py::error_already_set();
    }
    return Bytes(result.text);
  }

  std::string Repr() const { return "<tabcompilers program '" + std::string(facts_.name) + "'>"; }

 private:
  tc::CheckResult CheckText(const py::handle& text_argument, const py::handle& warnings, bool strict) const {
    const std::string text = TextArgument(text_argument, "text");
    tc::CheckOptions options;
    options.warnings = WarningsArgument(warnings);
    options.strict = strict;
    const py::gil_scoped_release released;
    return tc::Check(program_, text, options);
  }

  py::list Diagnostics(const tc::CheckResult& result) const {
    py::list list;
    for (const tc::Diagnostic& diagnostic : result.diagnostics) {
      list.append(diagnostic_(Text(diagnostic.kind), SeverityText(diagnostic.severity), py::int_(diagnostic.line),
                              py::int_(diagnostic.column), py::int_(diagnostic.length), Decoded(diagnostic.message)));
    }
    return list;
  }

  tc::Program program_;
  tc::ProgramFacts facts_;
  py::object diagnostic_;
  py::object check_result_;
  py::object compile_error_;
  py::object decompile_error_;
  py::tuple kinds_;
};

// The module's one translation of C++ exceptions: the engine's
// std::invalid_argument (an unknown -W name) is a ValueError with its
// message, a failed allocation a MemoryError. Any other exception goes on
// to pybind11's own translation (a std::runtime_error: RuntimeError).
void TranslateException(std::exception_ptr thrown) {
  try {
    if (thrown) std::rethrow_exception(thrown);
  } catch (const std::invalid_argument& error) {
    PyErr_SetObject(PyExc_ValueError, Decoded(error.what()).ptr());
  } catch (const std::bad_alloc& error) {
    PyErr_SetString(PyExc_MemoryError, error.what());
  }
}

}  // namespace

PYBIND11_MODULE(_core, module) {
  module.doc() = "The engine of the package tabcompilers, which gives all it holds: import tabcompilers.";
  module.attr("__version__") = Text(tc::Version());
  // Each docstring starts with its own signature, in Python's terms.
  py::options options;
  options.disable_function_signatures();
  py::register_local_exception_translator(TranslateException);

  // The package's types, which tabcompilers/__init__.py defines before it
  // imports this module.
  const py::module_ package = py::module_::import("tabcompilers");
  const py::object diagnostic = package.attr("Diagnostic");
  const py::object diagnostic_kind = package.attr("DiagnosticKind");
  const py::object check_result = package.attr("CheckResult");
  const py::object compile_error = package.attr("CompileError");
  const py::object decompile_error = package.attr("DecompileError");

  // Program is the package's class, defined in the package's scope so that
  // its repr, its methods' signatures and the messages that name it say
  // tabcompilers.Program; this module holds it too, for the package to
  // import with the two programs.
  py::class_<ProgramObject> program_class(package, "Program",
                                          "One of the two compilers: tabcompilers.waretab or tabcompilers.reltab.");
  program_class
      .def_property_readonly(
          "name", [](const ProgramObject& self) { return Text(self.facts().name); },
          "The program's name: 'waretab' or 'reltab'.")
      .def_property_readonly(
          "record_size", [](const ProgramObject& self) { return self.facts().record_size; },
          "The size of one record in bytes: 66 or 1064.")
      .def_property_readonly(
          "default_input", [](const ProgramObject& self) { return Text(self.facts().default_input); },
          "The input a plain run reads: 'items.txt' or 'versions.ini'.")
      .def_property_readonly(
          "default_output", [](const ProgramObject& self) { return Text(self.facts().default_output); },
          "The output a plain run writes: 'items.dat' or 'versions.dat'.")
      .def_property_readonly(
          "diagnostic_kinds", &ProgramObject::kinds,
          "Every kind of problem the check finds, as DiagnosticKind(name, severity, description):\n"
          "errors first, then warnings by name.")
      .def("compile", &ProgramObject::Compile, py::arg("text"),
           "compile(text) -> bytes\n\n"
           "The record file a plain run writes for the table `text` (a bytes-like\n"
           "object, or str encoded as UTF-8). A run that does not complete raises\n"
           "CompileError, which holds the report and the records written before the\n"
           "failure.")
      .def("check", &ProgramObject::Check, py::arg("text"), py::arg("warnings") = py::tuple(),
           "check(text, warnings=()) -> list[Diagnostic]\n\n"
           "The problems --check finds in `text`, in line order. `warnings` are the\n"
           "arguments of -W options without '-W' ('repeated-key', 'no-repeated-key',\n"
           "'error', 'no-error'), in order; an unknown name raises ValueError.\n"
           "Whether the check fails, with or without strictness: check_result().")
      .def("check_result", &ProgramObject::CheckResult, py::arg("text"), py::arg("warnings") = py::tuple(),
           py::arg("strict").noconvert() = false,
           "check_result(text, warnings=(), strict=False) -> CheckResult\n\n"
           "As check(), with the counts: CheckResult(diagnostics, errors, warnings,\n"
           "failed), `failed` being whether --check exits with 1; `strict=True` is\n"
           "--strict before the -W options, failing on a warning shown too.")
      .def("check_report", &ProgramObject::CheckReport, py::arg("text"), py::arg("format") = "text",
           py::arg("warnings") = py::tuple(), py::arg("file_name") = py::none(), py::arg("caret").noconvert() = true,
           py::arg("working_directory") = py::none(),
           "check_report(text, format='text', warnings=(), file_name=None, caret=True,\n"
           "             working_directory=None) -> str\n\n"
           "What --check --diagnostics-format=FORMAT writes: 'text' (its standard\n"
           "error), 'json', 'sarif' or 'github' (its standard output). `file_name`\n"
           "names the input, a path as os functions take one (None: the program's\n"
           "default input; '-': standard input); `caret=False` leaves out the\n"
           "source and caret lines of the text; `working_directory` is the\n"
           "absolute directory SARIF resolves a relative name from (None:\n"
           "os.getcwd()). Bytes that are not UTF-8, of the table or the name,\n"
           "come back as surrogate escapes.")
      .def("decompile", &ProgramObject::Decompile, py::arg("data"), py::arg("format") = "ini",
           py::arg("file_name") = py::none(),
           "decompile(data, format='ini', file_name=None) -> bytes\n\n"
           "The record file `data` as 'ini' (the text that compiles back to it),\n"
           "'csv' or 'json'. A file that no complete run can leave raises\n"
           "DecompileError; its message names `file_name`, a path as os functions\n"
           "take one, as the program names the file it reads (None: the program's\n"
           "default output; '-': standard input).")
      .def("__repr__", &ProgramObject::Repr)
      // A program pickles as the name of its object in the package, which
      // unpickling gives back: multiprocessing hands its methods to workers.
      .def("__reduce__", [](const ProgramObject& self) { return Text(self.facts().name); });
  module.attr("Program") = program_class;

  for (const tc::Program program : {tc::Program::kWaretab, tc::Program::kReltab}) {
    py::list kinds;
    for (const tc::DiagnosticKind& kind : tc::DiagnosticKinds(program)) {
      kinds.append(diagnostic_kind(Text(kind.name), SeverityText(kind.severity), Text(kind.description)));
    }
    const std::string_view name = tc::Facts(program).name;
    module.attr(py::str(name.data(), name.size())) =
        py::cast(ProgramObject(program, diagnostic, check_result, compile_error, decompile_error, py::tuple(kinds)));
  }
}
