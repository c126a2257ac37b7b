"""A use of the package that mypy --strict must accept as it is typed (the
package is checked by mypy, not run): names imported from the package,
results read through their fields, errors caught by their classes."""

from pathlib import Path

from tabcompilers import CheckResult, CompileError, DecompileError, Diagnostic, DiagnosticKind, Program
import tabcompilers


def use(program: Program, table: bytes | str) -> tuple[int, list[str], str]:
    records: bytes = program.compile(table)
    found: list[Diagnostic] = program.check(table, ["no-repeated-key"])
    result: CheckResult = program.check_result(table, strict=True)
    failed: bool = result.failed
    kinds: list[DiagnosticKind] = program.diagnostic_kinds
    report: str = program.check_report(table, "sarif", file_name=b"tables/items.txt", caret=False,
                                       working_directory=Path("/srv"))
    try:
        text: bytes = program.decompile(memoryview(records), format="csv", file_name=Path("items.dat"))
    except DecompileError as error:
        text = error.message.encode()
    lines = [d.message for d in found if d.severity == "warning"] + [kind.name for kind in kinds]
    return len(text) + result.errors + int(failed), lines, report


def records_before(table: str) -> bytes:
    try:
        return tabcompilers.reltab.compile(table)
    except CompileError as error:
        return error.records[: error.record_count * tabcompilers.reltab.record_size]


version: str = tabcompilers.__version__
name: str = tabcompilers.waretab.name
