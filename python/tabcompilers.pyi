"""The compilers of INI tables into fixed-size binary records, in memory."""

from collections.abc import Iterable
from typing import Literal, NamedTuple, final

__version__: str

_Text = str | bytes | bytearray | memoryview
_Severity = Literal["error", "warning"]

class Diagnostic(NamedTuple):
    """A problem the check found in a table."""

    kind: str
    severity: _Severity
    line: int
    column: int
    length: int
    message: str

class DiagnosticKind(NamedTuple):
    """A kind of problem a program's check finds."""

    name: str
    severity: _Severity
    description: str

class CheckResult(NamedTuple):
    """The diagnostics shown, the counts, and whether the check fails."""

    diagnostics: list[Diagnostic]
    errors: int
    warnings: int
    failed: bool

class CompileError(ValueError):
    """A compile run that did not complete."""

    class_name: str
    message: str
    report: str
    records: bytes
    record_count: int
    def __init__(self, class_name: str, message: str, report: str, records: bytes, record_count: int) -> None: ...

class DecompileError(ValueError):
    """A record file that no complete run can leave, refused."""

    message: str
    def __init__(self, message: str) -> None: ...

@final
class Program:
    """One of the two compilers: tabcompilers.waretab or tabcompilers.reltab."""

    @property
    def name(self) -> Literal["waretab", "reltab"]: ...
    @property
    def record_size(self) -> int: ...
    @property
    def default_input(self) -> str: ...
    @property
    def default_output(self) -> str: ...
    @property
    def diagnostic_kinds(self) -> list[DiagnosticKind]: ...
    def compile(self, text: _Text) -> bytes: ...
    def check(self, text: _Text, warnings: Iterable[str] = (), strict: bool = False) -> list[Diagnostic]: ...
    def check_result(self, text: _Text, warnings: Iterable[str] = (), strict: bool = False) -> CheckResult: ...
    def check_report(
        self,
        text: _Text,
        format: Literal["text", "json", "sarif", "github"] = "text",
        warnings: Iterable[str] = (),
        strict: bool = False,
        file_name: str | None = None,
        caret: bool = True,
        working_directory: str | None = None,
    ) -> str: ...
    def decompile(
        self,
        data: bytes | bytearray | memoryview,
        format: Literal["ini", "csv", "json"] = "ini",
        file_name: str | None = None,
    ) -> bytes: ...

waretab: Program
reltab: Program
