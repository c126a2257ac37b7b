"""Runs the examples of the docs as written, each in a fresh directory that
holds a copy of examples/ (items.txt, versions.ini), with the built programs
first on PATH.

In Markdown, every relative link must lead to a file, and to a heading of
it where it names one. An example is the fenced block after a line
"<!-- example: KIND -->":

  console         a session: "$ COMMAND" lines (a "\\" at a line's end
                  goes on to the next line; "<<'WORD'" takes the lines up
                  to WORD as the command's input), each followed by what it
                  writes, standard output and standard error as they come.
                  A line "..." stands for any lines, "..." within a line
                  for any text; a CR before a line's end is not shown.
  console-build   the same, with build/ the tree's build (--build-dir).
  make            a Makefile: make builds its first target.
  cmake           a CMakeLists.txt body, after cmake_minimum_required and
                  project(): it is configured and built.
  cmake-package   the same, with the tree installed into a prefix that
                  find_package searches (--build-dir names the build).
  github-actions  the steps of a workflow: every "run:" script runs with
                  bash -e, the tables in tables/; "uses:" steps need GitHub
                  and are left out.

In a section 1 man page, each .EX block of the EXAMPLES section runs in a
directory that has the program's default input in it and in data/, and a
build/ folder: a Make rule through make, CMake code as above, anything else
as shell commands whose output is not shown. In a section 5 page, the
EXAMPLES are a table and the od listing of the records it compiles to.

    run_examples.py --bin DIR [--bin DIR] [--build-dir DIR] FILE...

The Python session of docs/library.md is run by tests/python/test_readme.py,
the C++ program there by tests/install/package.sh.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLES = os.path.join(ROOT, "examples")
INPUTS = ("items.txt", "versions.ini")


class Failure(Exception):
    pass


def markdown_examples(path):
    """(kind, first line number, text) of each marked block."""
    lines = open(path, encoding="utf-8").read().split("\n")
    found = []
    for i, line in enumerate(lines):
        match = re.fullmatch(r"<!-- example: ([a-z-]+) -->", line.strip())
        if not match:
            continue
        fence = lines[i + 1]
        if not fence.startswith("```"):
            raise Failure(f"{path}:{i + 1}: the example marker is not followed by a fenced block")
        end = lines.index("```", i + 2)
        found.append((match.group(1), i + 3, "\n".join(lines[i + 2:end]) + "\n"))
    return found


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file."""
    found = set()
    for line in open(path, encoding="utf-8"):
        if re.match(r"#+ ", line):
            title = re.sub(r"[^\w\- ]", "", line.lstrip("#").strip().lower())
            found.add(title.replace(" ", "-"))
    return found


def broken_links(path):
    """The relative links of a Markdown file whose file or heading is missing."""
    broken = []
    text = open(path, encoding="utf-8").read()
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        file, _, anchor = target.partition("#")
        file = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
        if not os.path.exists(file):
            broken.append(target)
        elif anchor and (not file.endswith(".md") or anchor not in anchors(file)):
            broken.append(target)
    return broken


def roff_text(line):
    """A line of an .EX block as the reader sees it."""
    line = re.sub(r"^\\&", "", line)
    for roff, text in (("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\(ha", "^"), ("\\(ti", "~"),
                       ("\\e", "\\")):
        line = line.replace(roff, text)
    return line


def man_examples(path):
    text = open(path, encoding="utf-8").read()
    section = re.search(r"^\.SH EXAMPLES\n(.*?)(?=^\.SH )", text, re.S | re.M)
    if not section:
        raise Failure(f"{path}: no EXAMPLES section")
    blocks = ["\n".join(roff_text(line) for line in block.group(1).split("\n"))
              for block in re.finditer(r"^\.EX\n(.*?)^\.EE\n", section.group(1), re.S | re.M)]
    if path.endswith(".5"):
        # A table, then the od listing of the records it gives.
        program = os.path.basename(path)[:-2]
        return [("records", 0, (program, blocks[0], blocks[1]))]
    found = []
    for body in blocks:
        if re.search(r"^%\.dat:", body, re.M):
            kind = "make"
        elif body.startswith("find_program("):
            kind = "cmake"
        else:
            kind = "commands"
        found.append((kind, 0, body))
    return found


def session(text):
    """[(command, expected output lines)] of a console example."""
    steps, lines = [], text.rstrip("\n").split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            raise Failure(f"output before the first command: {lines[i]!r}")
        command = lines[i][2:]
        i += 1
        while command.endswith("\\"):
            command += "\n" + lines[i]
            i += 1
        heredoc = re.search(r"<<-?'?(\w+)'?", command)
        if heredoc:
            while lines[i] != heredoc.group(1):
                command += "\n" + lines[i]
                i += 1
            command += "\n" + lines[i]
            i += 1
        output = []
        while i < len(lines) and not lines[i].startswith("$ "):
            output.append(lines[i])
            i += 1
        steps.append((command, output))
    return steps


def line_matches(pattern, line):
    parts = pattern.split("...")
    return re.fullmatch(".*".join(re.escape(part) for part in parts), line) is not None


def output_matches(expected, actual):
    """expected with "..." lines (any lines) and "..." in lines (any text)."""
    if not expected:
        return not actual
    if expected[0] == "...":
        return any(output_matches(expected[1:], actual[start:]) for start in range(len(actual) + 1))
    return bool(actual) and line_matches(expected[0], actual[0]) and output_matches(expected[1:], actual[1:])


def missing_tool(kind, text, path=None):
    """A tool the example runs that this machine lacks (a bare machine may
    have neither make nor git), or None."""
    needed = {"make"} if kind == "make" else set()
    # The language server is built only where nlohmann_json is.
    if "tabcompilers-lsp" in str(text):
        needed.add("tabcompilers-lsp")
    if kind not in ("records", "make") and re.search(r"(^|[$|&;(] *)git ", str(text), re.M):
        needed.add("git")
    return next((tool for tool in sorted(needed) if shutil.which(tool, path=path) is None), None)


def run(command, cwd, env, stdin=None):
    result = subprocess.run(["bash", "-c", command], cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, input=stdin, timeout=300)
    return result.returncode, result.stdout.decode("utf-8", "replace")


def require(command, cwd, env):
    code, output = run(command, cwd, env)
    if code != 0:
        raise Failure(f"{command!r} exited with {code}:\n{output}")
    return output


def cmake_project(body, work, env, prefix=None):
    source, build = os.path.join(work, "source"), os.path.join(work, "build-example")
    os.mkdir(source)
    for name in INPUTS:
        shutil.copy(os.path.join(EXAMPLES, name), source)
    with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write("cmake_minimum_required(VERSION 3.25)\nproject(example NONE)\n" + body)
    configure = f"cmake -S '{source}' -B '{build}' -G Ninja"
    if prefix:
        configure += f" -DCMAKE_PREFIX_PATH='{prefix}'"
    require(configure, work, env)
    require(f"cmake --build '{build}'", work, env)
    if not any(name.endswith(".dat") for _, _, names in os.walk(build) for name in names):
        raise Failure("the CMake build made no .dat file")


def run_example(kind, text, work, env, args):
    for name in INPUTS:
        shutil.copy(os.path.join(EXAMPLES, name), work)
    if kind == "console-build":
        os.symlink(args.build_dir, os.path.join(work, "build"))
        kind = "console"
    if kind == "console":
        for command, expected in session(text):
            _, output = run(command, work, env)
            actual = [line.removesuffix("\r") for line in output.rstrip("\n").split("\n")] if output else []
            if not output_matches(expected, actual):
                raise Failure("$ {}\nshown:\n{}\ngiven:\n{}".format(
                    command, "\n".join(expected), "\n".join(actual)))
    elif kind == "make":
        with open(os.path.join(work, "Makefile"), "w", encoding="utf-8") as f:
            f.write(text)
        target = "data/items.dat" if "%.txt" in text else "data/versions.dat"
        os.makedirs(os.path.join(work, "data"), exist_ok=True)
        for name in INPUTS:
            shutil.copy(os.path.join(EXAMPLES, name), os.path.join(work, "data"))
        require(f"make -s {target}", work, env)
        if not os.path.getsize(os.path.join(work, target)):
            raise Failure(f"make left an empty {target}")
    elif kind == "cmake":
        cmake_project(text, work, env)
    elif kind == "cmake-package":
        prefix = os.path.join(work, "prefix")
        require(f"cmake --install '{args.build_dir}' --prefix '{prefix}'", work, env)
        package_env = dict(env, PATH=os.path.join(prefix, "bin") + os.pathsep + env["PATH"])
        cmake_project(text, work, package_env, prefix)
    elif kind == "github-actions":
        os.mkdir(os.path.join(work, "tables"))
        for name in INPUTS:
            shutil.move(os.path.join(work, name), os.path.join(work, "tables"))
        scripts = re.findall(r"run: \|\n((?:\s{4,}.*\n)+)", text)
        if not scripts:
            raise Failure("no run: script")
        for script in scripts:
            require("set -e\n" + "\n".join(line.strip() for line in script.splitlines()), work, env)
    elif kind == "records":
        program, table, listing = text
        default_input, output = ("items.txt", "items.dat") if program == "waretab" else ("versions.ini", "versions.dat")
        with open(os.path.join(work, default_input), "w", encoding="utf-8") as f:
            f.write(table)
        require(program, work, env)
        shown = require(f"od -A d -t x1 {output}", work, env)
        if shown.rstrip("\n") != listing.rstrip("\n"):
            raise Failure(f"od -A d -t x1 {output}:\nshown:\n{listing}\ngiven:\n{shown}")
    elif kind == "commands":
        os.makedirs(os.path.join(work, "data"))
        os.makedirs(os.path.join(work, "build"))
        for name in INPUTS:
            shutil.copy(os.path.join(EXAMPLES, name), os.path.join(work, "data"))
        require("set -e\n" + text, work, env)
    else:
        raise Failure(f"unknown kind of example: {kind}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", action="append", default=[], help="a folder of built programs")
    parser.add_argument("--build-dir", help="the build to install for cmake-package examples")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    if args.build_dir:
        args.build_dir = os.path.abspath(args.build_dir)
    # HOME too is a scratch folder: an example may install under ~.
    env = dict(os.environ, LC_ALL="C.UTF-8",
               PATH=os.pathsep.join([os.path.abspath(b) for b in args.bin] + [os.environ["PATH"]]))
    failures = count = 0
    for path in args.files:
        name = os.path.relpath(path, ROOT) if path.startswith(ROOT) else path
        if path.endswith(".md"):
            for target in broken_links(path):
                print(f"FAIL {name}: the link {target} leads nowhere")
                failures += 1
        try:
            examples = man_examples(path) if re.search(r"\.[15]$", path) else markdown_examples(path)
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            failures += 1
            continue
        for kind, line, text in examples:
            count += 1
            where = f"{name}:{line}" if line else f"{name} (EXAMPLES)"
            if kind in ("console-build", "cmake-package") and not args.build_dir:
                print(f"skip {where}: {kind} needs the install rules (-DTABS_INSTALL=ON)")
                continue
            tool = missing_tool(kind, text, env["PATH"])
            if tool:
                print(f"skip {where}: {tool} is not installed")
                continue
            with tempfile.TemporaryDirectory() as work:
                env["HOME"] = work
                try:
                    run_example(kind, text, work, env, args)
                    print(f"ok   {where}: {kind}")
                except (Failure, subprocess.TimeoutExpired) as failure:
                    print(f"FAIL {where}: {kind}\n{failure}")
                    failures += 1
    print(f"{count} examples, {failures} failed")
    return 1 if failures or not count else 0


if __name__ == "__main__":
    sys.exit(main())
