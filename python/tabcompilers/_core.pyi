# The engine of the package tabcompilers (core_module.cpp), which the
# package re-exports: its types for type checkers.

from collections.abc import Iterable
from os import PathLike
from typing import Literal, final

from . import CheckResult, Diagnostic, DiagnosticKind

__version__: str

_Text = str | bytes | bytearray | memoryview
_Path = str | bytes | PathLike[str] | PathLike[bytes]

# The metaclass of pybind11's classes, which holds nothing for the caller.
class _Pybind11Type(type): ...

@final
class Program(metaclass=_Pybind11Type):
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
    def check(self, text: _Text, warnings: Iterable[str] = ()) -> list[Diagnostic]: ...
    def check_result(self, text: _Text, warnings: Iterable[str] = (), strict: bool = False) -> CheckResult: ...
    def check_report(
        self,
        text: _Text,
        format: Literal["text", "json", "sarif", "github"] = "text",
        warnings: Iterable[str] = (),
        file_name: _Path | None = None,
        caret: bool = True,
        working_directory: _Path | None = None,
    ) -> str: ...
    def decompile(
        self,
        data: bytes | bytearray | memoryview,
        format: Literal["ini", "csv", "json"] = "ini",
        file_name: _Path | None = None,
    ) -> bytes: ...

waretab: Program
reltab: Program
