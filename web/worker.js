// The page's worker, after the engine's source (createEngine) in the same
// script: it runs the engine on what the page opens, so that the page
// stays responsive, and finds where the lines of the source start, so that
// the page decodes only the lines it shows. The engine's results go to the
// page as they come, values and bytes; replies hand their buffers over
// rather than copying them.
'use strict';

const enginePromise = createEngine();
const decoder = new TextDecoder('utf-8', {ignoreBOM: true});

// Where each line starts and where its text ends (before CR LF, LF or CR,
// the line ends the programs read), as two arrays.
function lineIndex(bytes) {
  const starts = [0];
  const ends = [];
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i];
    if (byte !== 10 && byte !== 13) continue;
    ends.push(i);
    if (byte === 13 && bytes[i + 1] === 10) i++;
    starts.push(i + 1);
  }
  if (starts[starts.length - 1] === bytes.length && starts.length > 1) {
    starts.pop();  // the last line ended; no line follows it
  } else {
    ends.push(bytes.length);
  }
  return {starts: Uint32Array.from(starts), ends: Uint32Array.from(ends)};
}

function failIfError(result) {
  if (result && result.error !== undefined) throw new Error(result.error);
  return result;
}

// The records as the CSV view gives them, as fields, or the refusal.
function recordsView(engine, program, records, recordsName) {
  const view = failIfError(engine.records(program, records, recordsName));
  if (view.refusal) return {refusal: decoder.decode(view.refusal)};
  return {bytes: view.bytes, csvLength: view.csvLength, fields: view.fields, rows: view.rows};
}

function buffersOf(value, found = []) {
  if (ArrayBuffer.isView(value)) {
    if (!found.includes(value.buffer)) found.push(value.buffer);
  } else if (value && typeof value === 'object') {
    for (const key of Object.keys(value)) buffersOf(value[key], found);
  }
  return found;
}

// The check: its counts, its text report, and its diagnostics, each
// {kind, severity, line, column, length, message}, from the engine's
// columns of them.
function checkOf(engine, request) {
  const check = failIfError(engine.check(request.program, request.bytes, request.hidden, request.name));
  const diagnostics = new Array(check.lines.length);
  let start = 0;
  for (let i = 0; i < diagnostics.length; i++) {
    const end = check.messageEnds[i];
    diagnostics[i] = {
      kind: check.kindNames[check.kinds[i]],
      severity: check.severityNames[check.severities[i]],
      line: check.lines[i],
      column: check.columns[i],
      length: check.lengths[i],
      message: decoder.decode(check.messages.subarray(start, end)),
    };
    start = end;
  }
  return {diagnostics, errors: check.errors, warnings: check.warnings, text: check.text};
}

const handlers = {
  // Both programs' names, record sizes and kinds of problem.
  hello(engine) {
    const programs = {};
    for (const name of ['waretab', 'reltab']) {
      programs[name] = {facts: failIfError(engine.facts(name)), kinds: failIfError(engine.kinds(name))};
    }
    return {programs};
  },

  // A table: compiled, checked, its records; or a record file: its records
  // and its text, or the refusal. The other views are made when saved.
  open(engine, request) {
    const {program, bytes, name} = request;
    const started = performance.now();
    const reply = {};
    if (request.mode === 'table') {
      reply.source = lineIndex(bytes);
      const compiled = failIfError(engine.compile(program, bytes));
      reply.compile = compiled;
      reply.check = checkOf(engine, request);
      reply.table = recordsView(engine, program, compiled.records, request.recordsName);
    } else {
      reply.table = recordsView(engine, program, bytes, name);
      if (!reply.table.refusal) {
        const ini = failIfError(engine.decompile(program, bytes, 'ini', name));
        reply.ini = {bytes: ini.text, lines: lineIndex(ini.text)};
      }
    }
    reply.milliseconds = performance.now() - started;
    return reply;
  },

  // The check again, with other kinds hidden.
  check(engine, request) {
    return checkOf(engine, request);
  },

  // A decompiled view of records, for a download, made when it is saved.
  decompile(engine, request) {
    const result = failIfError(engine.decompile(request.program, request.records, request.format, request.name));
    return {bytes: result.text, refusal: result.refusal ? decoder.decode(result.refusal) : null};
  },
};

self.onmessage = async (event) => {
  const {id, request} = event.data;
  try {
    const engine = await enginePromise;
    const reply = handlers[request.op](engine, request);
    self.postMessage({id, reply}, buffersOf(reply));
  } catch (error) {
    self.postMessage({id, error: String(error && error.message ? error.message : error)});
  }
};
