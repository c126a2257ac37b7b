"""The types of the package tabcompilers (on PYTHONPATH), checked by mypy:
stubtest compares what its __init__.py and _core.pyi declare with what it
holds when imported, and mypy --strict checks typed_use.py against them.
Exits 77, the code of a skipped test, where mypy is not installed (the
Debian package python3-mypy). Run it from a directory mypy may leave its
cache in."""

import importlib.util
import os
import sys

if importlib.util.find_spec("mypy") is None:
    print("mypy is not installed: the types of tabcompilers are not checked")
    sys.exit(77)

from mypy import api, stubtest  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
failed = stubtest.test_stubs(stubtest.parse_options(
    ["--allowlist", os.path.join(here, "stubtest_allowlist.txt"), "tabcompilers"]))
# (mypy finds the package through MYPYPATH: it reads sys.path only for
# installed packages.)
os.environ["MYPYPATH"] = os.environ.get("PYTHONPATH", "")
out, err, status = api.run(["--strict", "--no-incremental", os.path.join(here, "typed_use.py")])
print(out + err, end="")
sys.exit(1 if failed or status else 0)
