"""Eight threads compiling, checking and decompiling at once get what one
thread gets, call for call."""

import concurrent.futures
import unittest

import tabcompilers
from support import PROGRAMS, example, fixtures, model_cases


def work(program, text):
    """Every result of the module on TEXT, the failures included."""
    module = PROGRAMS[program]
    try:
        records = module.compile(text)
        failure = None
    except tabcompilers.CompileError as error:
        records = error.records
        failure = (error.class_name, error.message, error.record_count)
    return (records, failure, module.check_result(text, ["error"]), module.check_report(text, "json"),
            module.check_report(text, "text"), module.decompile(records, "json"))


class Threads(unittest.TestCase):
    def test_eight_threads_agree_with_one(self):
        jobs = []
        for program in PROGRAMS:
            jobs.append((program, example(program)))
            jobs.extend((program, data) for _, data in fixtures(program))
            jobs.extend((program, data) for _, data in model_cases(program, 60, seed=3))
        expected = [work(*job) for job in jobs]
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            # Each job eight times over, interleaved.
            futures = [(index, pool.submit(work, *jobs[index])) for _ in range(8) for index in range(len(jobs))]
            for index, future in futures:
                self.assertEqual(future.result(), expected[index], jobs[index])


if __name__ == "__main__":
    unittest.main()
