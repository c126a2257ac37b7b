"""The Python session in docs/library.md ("## Python") runs as shown."""

import doctest
import os
import re
import textwrap
import unittest


def readme_session():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "library.md")
    with open(path, encoding="utf-8") as f:
        readme = f.read()
    section = readme.split("\n## Python\n", 1)[1].split("\n#", 1)[0]
    # The first indented block that starts with a prompt.
    block = re.search(r"\n\n((?:    >>> .*\n)(?:    .*\n|\n(?=    ))*)", section)
    return textwrap.dedent(block.group(1))


class Readme(unittest.TestCase):
    def test_session_runs_as_shown(self):
        session = readme_session()
        self.assertIn(">>> import tabcompilers", session)
        test = doctest.DocTestParser().get_doctest(session, {}, "docs/library.md ## Python", "docs/library.md", 0)
        runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
        runner.run(test)
        results = runner.summarize(verbose=False)
        self.assertEqual(results.failed, 0)
        self.assertGreater(results.attempted, 3)


if __name__ == "__main__":
    unittest.main()
