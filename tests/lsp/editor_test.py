"""Runs tabcompilers-lsp in a real editor, headless, started by the
configuration docs/editors.md shows for that editor: the fenced block after
the line "<!-- editor-config: EDITOR -->" is written to a file that the
editor's test script loads (neovim_test.lua, eglot_test.el).

    editor_test.py --editor neovim|emacs --server FILE --waretab FILE --doc FILE

Exits with 77 (skipped) where the editor is not installed, or, for Emacs,
where its eglot is missing.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77

# An item list whose diagnostics come after characters beyond U+FFFF, so
# that a wrong position encoding shows; a flag value that a quick fix mends
# (in section number 6: from there on the fix keeps the record's bytes).
TABLE = """\
; items.txt for the editor tests
[Default]
[S0]
0A00=Dolch ü,0102030405
0A01=Épée 😀,01020X0405
[S1]
[S2]
[S3]
[S4]
[S5]
[Shields]
0A02=Schild 😀,x
"""


def configuration(doc, editor):
    with open(doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if line.strip() == f"<!-- editor-config: {editor} -->":
            end = lines.index("```", i + 2)
            return "\n".join(lines[i + 2:end]) + "\n"
    sys.exit(f"editor_test.py: {doc} shows no configuration for {editor}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--editor", choices=("neovim", "emacs"), required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--waretab", required=True)
    parser.add_argument("--doc", required=True)
    args = parser.parse_args()

    program = {"neovim": "nvim", "emacs": "emacs"}[args.editor]
    if not shutil.which(program):
        print(f"skipped: {program} is not installed (bash scripts/dependencies.sh editor)")
        return SKIP
    if args.editor == "emacs":
        probe = subprocess.run(["emacs", "--batch", "--eval",
                                "(require 'eglot)"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if probe.returncode != 0:
            print("skipped: Emacs has no eglot (the Debian package elpa-eglot)")
            return SKIP

    with tempfile.TemporaryDirectory(prefix="lsp-editor-") as work:
        config = os.path.join(work, "config.lua" if args.editor == "neovim" else "config.el")
        with open(config, "w", encoding="utf-8") as f:
            f.write(configuration(args.doc, args.editor))
        table = os.path.join(work, "tables", "items.txt")
        os.mkdir(os.path.dirname(table))
        with open(table, "w", encoding="utf-8") as f:
            f.write(TABLE)
        env = dict(os.environ, CONFIG=config, TABLE=table, WARETAB=os.path.abspath(args.waretab),
                   HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_DATA_HOME=os.path.join(work, "data"), XDG_STATE_HOME=os.path.join(work, "state"),
                   PATH=os.path.dirname(os.path.abspath(args.server)) + os.pathsep + os.environ["PATH"])
        if args.editor == "neovim":
            command = ["nvim", "--headless", "-u", "NONE", "-i", "NONE", "--noplugin",
                       "-S", os.path.join(HERE, "neovim_test.lua")]
        else:
            command = ["emacs", "--batch", "-l", os.path.join(HERE, "eglot_test.el")]
        try:
            run = subprocess.run(command, cwd=os.path.dirname(table), env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        except subprocess.TimeoutExpired as expired:
            print((expired.output or b"").decode("utf-8", "replace"))
            print(f"FAIL: {program} did not end within 120 s")
            return 1
        output = run.stdout.decode("utf-8", "replace")
        print(output)
        if run.returncode != 0:
            print(f"FAIL: {program} exited with {run.returncode}")
            return 1
        if not re.search(r"_test: ok$", output, re.M):
            print(f"FAIL: {program} ended without finishing the test")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
