"""The configurations of docs/editors.md that no editor here runs hold to
those that one does: Helix's languages.toml is TOML that starts the server
for items.* and versions.*, and Neovim 0.8's vim.lsp.start form passes the
same name, command, root and options as the 0.7 form neovim_test.lua runs.

    docs_test.py docs/editors.md
"""

import re
import sys
import tomllib
import unittest

DOC = sys.argv.pop(1) if len(sys.argv) > 1 else "docs/editors.md"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def blocks():
    """(marker or None, language, text) of each fenced block of the doc."""
    lines = read(DOC).split("\n")
    found, i = [], 0
    while i < len(lines):
        if lines[i].startswith("```") and len(lines[i]) > 3:
            end = lines.index("```", i + 1)
            previous = lines[i - 1].strip() if i else ""
            marker = re.fullmatch(r"<!-- editor-config: ([a-z0-9.-]+) -->", previous)
            found.append((marker.group(1) if marker else None, lines[i][3:], "\n".join(lines[i + 1:end])))
            i = end + 1
        else:
            i += 1
    return found


def lua_fields(text):
    """The name, cmd, root_dir, init_options and pattern lines of a Lua block."""
    return sorted(line.strip() for line in text.split("\n")
                  if re.match(r"\s*(name|cmd|root_dir|init_options|pattern) = ", line))


class EditorsDocTest(unittest.TestCase):
    def test_helix(self):
        helix = [text for marker, _, text in blocks() if marker == "helix"]
        self.assertEqual(len(helix), 1)
        config = tomllib.loads(helix[0])
        server = config["language-server"]["tabcompilers-lsp"]
        self.assertEqual(server["command"], "tabcompilers-lsp")
        self.assertIsInstance(server["config"]["tabcompilers"], dict)
        language = config["language"][0]
        self.assertEqual(language["language-servers"], ["tabcompilers-lsp"])
        self.assertEqual(language["file-types"], [{"glob": "items.*"}, {"glob": "versions.*"}])
        self.assertEqual(language["comment-token"], ";")

    def test_neovim_forms_agree(self):
        lua = [(marker, text) for marker, language, text in blocks() if language == "lua"]
        tested = [text for marker, text in lua if marker == "neovim"]
        newer = [text for marker, text in lua if "vim.lsp.start(" in text]
        self.assertEqual(len(tested), 1)
        self.assertEqual(len(newer), 1)
        self.assertEqual(lua_fields(newer[0]), lua_fields(tested[0]))
        self.assertEqual(len(lua_fields(tested[0])), 5)

    def test_settings_are_the_documented_ones(self):
        # Every setting an Emacs configuration passes is one of the table's.
        text = read(DOC)
        documented = set(re.findall(r"^\| `tabcompilers\.(\w+)` \|", text, re.M))
        self.assertEqual(documented, {"program", "warnings", "strict"})
        for marker, language, block in blocks():
            for name in re.findall(r":(\w+)", block) if language == "elisp" else []:
                if name not in ("tabcompilers", "initializationOptions", "json"):
                    self.assertIn(name, documented, block)


if __name__ == "__main__":
    unittest.main()
