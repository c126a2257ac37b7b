"""A small client of tabcompilers-lsp for its tests and its benchmark: the
server runs as a child process, spoken to through pipes in Content-Length
frames; a thread reads its frames into a queue, so that every wait has a
timeout and a server that hangs fails the test instead of stopping it.

Every frame the server writes is checked as it arrives: a JSON object of
JSON-RPC 2.0, a response (id with result or error) or a notification or
request (method). Anything else is kept in `bad_frames`.

Positions: the text of a document is held as bytes; `position(...)` and
`offset(...)` convert between byte offsets and LSP positions in the
negotiated encoding, with the lines the programs read (CR LF, LF, CR end a
line) and a byte that is not UTF-8 counting as one unit.
"""

import bisect
import json
import os
import queue
import subprocess
import tempfile
import threading
import time
import urllib.parse

TIMEOUT = 10.0


class ServerFailure(Exception):
    pass


def frame(message):
    body = message if isinstance(message, bytes) else json.dumps(message).encode("utf-8")
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def uri_of(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path))


class Server:
    def __init__(self, command, cwd=None):
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.stderr, cwd=cwd)
        self.incoming = queue.Queue()
        self.bad_frames = []
        self.pending = []          # messages read but not yet taken
        self.next_id = 1
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    # -- the wire -----------------------------------------------------------

    def _read(self):
        stream = self.process.stdout
        try:
            while True:
                headers = {}
                while True:
                    line = stream.readline()
                    if not line:
                        self.incoming.put(None)
                        return
                    line = line.rstrip(b"\r\n")
                    if not line:
                        break
                    name, _, value = line.partition(b":")
                    headers[name.strip().lower()] = value.strip()
                if b"content-length" not in headers:
                    self.bad_frames.append(("no Content-Length", headers))
                    continue
                body = stream.read(int(headers[b"content-length"]))
                arrived = time.monotonic()
                try:
                    message = json.loads(body.decode("utf-8"))
                except (UnicodeDecodeError, ValueError):
                    self.bad_frames.append(("not JSON", body))
                    continue
                problem = self._rpc_problem(message)
                if problem:
                    self.bad_frames.append((problem, message))
                    continue
                self.incoming.put((arrived, message))
        except (OSError, ValueError) as error:
            self.bad_frames.append(("read failed", str(error)))
            self.incoming.put(None)

    @staticmethod
    def _rpc_problem(message):
        if not isinstance(message, dict):
            return "not an object"
        if message.get("jsonrpc") != "2.0":
            return "no jsonrpc 2.0"
        if "method" in message:
            return None if isinstance(message["method"], str) else "method not a string"
        if "id" not in message:
            return "neither method nor id"
        if ("result" in message) == ("error" in message):
            return "a response needs exactly one of result and error"
        if "error" in message:
            error = message["error"]
            if not (isinstance(error, dict) and isinstance(error.get("code"), int)
                    and isinstance(error.get("message"), str)):
                return "a malformed error"
        return None

    def send_raw(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        self.send_raw(frame(message))

    def notify(self, method, params=None):
        message = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)

    def request_async(self, method, params=None, id=None):
        if id is None:
            id = self.next_id
            self.next_id += 1
        message = {"jsonrpc": "2.0", "id": id, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return id

    def request(self, method, params=None, timeout=TIMEOUT):
        """The whole response (with result or error) to a new request."""
        return self.response(self.request_async(method, params), timeout)

    def result(self, method, params=None, timeout=TIMEOUT):
        answer = self.request(method, params, timeout)
        if "error" in answer:
            raise ServerFailure(f"{method}: error {answer['error']}")
        return answer["result"]

    # -- waiting ------------------------------------------------------------

    def _next(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise ServerFailure("timed out waiting for the server")
        try:
            item = self.incoming.get(timeout=remaining)
        except queue.Empty:
            raise ServerFailure("timed out waiting for the server") from None
        if item is None:
            self.incoming.put(None)
            raise ServerFailure("the server closed its output")
        return item

    def take(self, match, timeout=TIMEOUT, timed=False):
        """The first message (in order of arrival) for which match is true;
        the others stay for later takes."""
        for i, (arrived, message) in enumerate(self.pending):
            if match(message):
                del self.pending[i]
                return (arrived, message) if timed else message
        deadline = time.monotonic() + timeout
        while True:
            arrived, message = self._next(deadline)
            if match(message):
                return (arrived, message) if timed else message
            self.pending.append((arrived, message))

    def response(self, id, timeout=TIMEOUT):
        return self.take(lambda m: "method" not in m and m.get("id") == id, timeout)

    def notification(self, method, match=lambda params: True, timeout=TIMEOUT, timed=False):
        return self.take(lambda m: m.get("method") == method and "id" not in m and match(m.get("params")),
                         timeout, timed)

    def diagnostics(self, uri, version=None, timeout=TIMEOUT, timed=False):
        """The next publishDiagnostics of uri (of that version, if given)."""
        def match(params):
            return (isinstance(params, dict) and params.get("uri") == uri
                    and (version is None or params.get("version") == version))
        found = self.notification("textDocument/publishDiagnostics", match, timeout, timed)
        return found if timed else found["params"]["diagnostics"]

    def drop_pending(self, method):
        self.pending = [(t, m) for t, m in self.pending if m.get("method") != method]

    def quiet(self, seconds):
        """Messages that arrive within seconds (plus those already pending)."""
        found = [m for _, m in self.pending]
        self.pending = []
        deadline = time.monotonic() + seconds
        while True:
            try:
                found.append(self._next(deadline)[1])
            except ServerFailure:
                return found

    # -- a session ------------------------------------------------------------

    def initialize(self, capabilities=None, options=None, root=None):
        params = {"processId": os.getpid(), "rootUri": uri_of(root) if root else None,
                  "capabilities": capabilities if capabilities is not None else {}}
        if options is not None:
            params["initializationOptions"] = options
        result = self.result("initialize", params)
        self.notify("initialized", {})
        return result

    def open(self, uri, text, version=1, language="ini"):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": language, "version": version,
            "text": text.decode("utf-8") if isinstance(text, bytes) else text}})

    def alive(self):
        return self.process.poll() is None

    def stderr_text(self):
        self.stderr.seek(0)
        return self.stderr.read().decode("utf-8", "replace")

    def close(self, timeout=TIMEOUT):
        """Ends the session politely where it can; the exit code. Standard
        error stays readable (stderr_text) until self.stderr is closed."""
        if self.alive():
            try:
                self.request("shutdown", timeout=timeout)
                self.notify("exit")
            except (ServerFailure, OSError, ValueError):
                pass
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise ServerFailure("the server did not exit") from None
        finally:
            for stream in (self.process.stdin, self.process.stdout):
                try:
                    stream.close()
                except OSError:
                    pass


# -- positions ---------------------------------------------------------------

def line_starts(text):
    """Byte offsets of the starts of the lines: CR LF, LF and CR end one."""
    starts, i, n = [0], 0, len(text)
    while i < n:
        c = text[i]
        if c == 0x0A or c == 0x0D:
            i += 2 if c == 0x0D and i + 1 < n and text[i + 1] == 0x0A else 1
            starts.append(i)
        else:
            i += 1
    return starts


def _units(chunk, encoding):
    """The code units of bytes chunk in encoding ('utf-8' or 'utf-16'); a
    byte that is not UTF-8 counts one."""
    if encoding == "utf-8":
        return len(chunk)
    count = 0
    for char in chunk.decode("utf-8", "surrogateescape"):
        count += 2 if ord(char) > 0xFFFF else 1
    return count


def line_end(text, starts, line):
    end = starts[line + 1] if line + 1 < len(starts) else len(text)
    while end > starts[line] and text[end - 1] in (0x0A, 0x0D):
        end -= 1
    return end


def whole_characters(text, starts, begin, end):
    """(begin, end) widened to the characters they cut into, within the line
    of begin; a byte that is not UTF-8 is a character of its own."""
    line = bisect.bisect_right(starts, begin) - 1
    i, stop = starts[line], line_end(text, starts, line)
    new_begin, new_end = begin, end
    for char in text[i:stop].decode("utf-8", "surrogateescape"):
        width = len(char.encode("utf-8", "surrogateescape"))
        if i < begin < i + width:
            new_begin = i
        if i < end < i + width:
            new_end = i + width
        i += width
    return new_begin, new_end


def position(text, starts, offset, encoding):
    """The LSP position of byte offset."""
    line = bisect.bisect_right(starts, offset) - 1
    return {"line": line, "character": _units(text[starts[line]:offset], encoding)}


def offset(text, starts, pos, encoding):
    """The byte offset of an LSP position (clamped to its line, as LSP says)."""
    line = pos["line"]
    if line >= len(starts):
        return len(text)
    start, end = starts[line], line_end(text, starts, line)
    units, i = 0, start
    chars = text[start:end].decode("utf-8", "surrogateescape")
    for char in chars:
        if units >= pos["character"]:
            break
        width = len(char.encode("utf-8", "surrogateescape"))
        units += (2 if ord(char) > 0xFFFF else 1) if encoding == "utf-16" else width
        i += width
    return i


def apply_edit(text, edit, encoding):
    """text (bytes) with one TextEdit applied."""
    starts = line_starts(text)
    begin = offset(text, starts, edit["range"]["start"], encoding)
    end = offset(text, starts, edit["range"]["end"], encoding)
    return text[:begin] + edit["newText"].encode("utf-8") + text[end:]


def apply_edits(text, edits, encoding):
    """The edits of one WorkspaceEdit change, applied from the last one."""
    ordered = sorted(edits, key=lambda e: (e["range"]["start"]["line"], e["range"]["start"]["character"]),
                     reverse=True)
    for edit in ordered:
        text = apply_edit(text, edit, encoding)
    return text
