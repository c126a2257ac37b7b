"""The compilers of INI tables into fixed-size binary records, in memory.

tabcompilers.waretab and tabcompilers.reltab do what the programs do on
files, on bytes (or str, taken as UTF-8): compile() a table into its
records, check() it, check_report() in the formats of --check, and
decompile() a record file. The calls keep no state and touch no file;
they release the GIL while they run, so threads may call them at once."""

from typing import Literal as _Literal
from typing import NamedTuple as _NamedTuple

_Severity = _Literal["error", "warning"]

__all__ = [
    "CheckResult",
    "CompileError",
    "DecompileError",
    "Diagnostic",
    "DiagnosticKind",
    "Program",
    "reltab",
    "waretab",
]


# The types below are the package's own, defined before the engine is
# imported at the end: tabcompilers._core makes its results and raises its
# errors with them, taking them from this module as it is first imported.


class Diagnostic(_NamedTuple):
    """A problem the check found in a table.

    kind: the kind's name, as -W options give it (e.g. "repeated-key");
    severity: "error" or "warning"; line, column: 1-based, the column in bytes
    of the line; length: the bytes it points at (0: between two bytes);
    message: English, without "error:" or the kind's name."""

    kind: str
    severity: _Severity
    line: int
    column: int
    length: int
    message: str


class DiagnosticKind(_NamedTuple):
    """A kind of problem a program's check finds.

    name: as -W options and the machine formats give it; severity: "error" or
    "warning"; description: one sentence."""

    name: str
    severity: _Severity
    description: str


class CheckResult(_NamedTuple):
    """What check_result() gives: the check's diagnostics, counts and outcome.

    diagnostics: those shown, a list of Diagnostic in line order; errors,
    warnings: how many of each are shown; failed: whether the check fails
    (exit code 1 of --check): an error, or a warning under strict=True or
    the warning "error"."""

    diagnostics: list[Diagnostic]
    errors: int
    warnings: int
    failed: bool


class CompileError(ValueError):
    """A compile run that did not complete.

    str(error) and .message: the failure's message, as the report gives it;
    .class_name: the exception class the report names ("EConvertError",
    "EInOutError", "EOutOfMemory"); .report: the whole report the program
    writes on standard error; .records: the bytes of the records written
    before the failure, as the program leaves them in its output;
    .record_count: how many records that is."""

    def __init__(self, class_name: str, message: str, report: str, records: bytes, record_count: int) -> None:
        super().__init__(message)
        self.class_name = class_name
        self.message = message
        self.report = report
        self.records = records
        self.record_count = record_count

    def __reduce__(self) -> tuple[type["CompileError"], tuple[str, str, str, bytes, int]]:
        return (type(self), (self.class_name, self.message, self.report, self.records, self.record_count))


class DecompileError(ValueError):
    """A record file that no complete run can leave, refused.

    str(error) and .message: "FILE: record N (offset O): WHAT", the line the
    program gives without its name."""

    def __init__(self, message: str) -> None:
        super().__init__(message)
        self.message = message


# (The engine takes the types above as it is imported.)
from ._core import Program, reltab, waretab  # noqa: E402
from ._core import __version__ as __version__  # noqa: E402  (given on, for type checkers too)

# (The typing names served the definitions above alone.)
del _Literal, _NamedTuple, _Severity
