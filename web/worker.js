// The page's worker, after the engine's source (createEngine) in the same
// script: it runs the engine on what the page opens, so that the page
// stays responsive, and finds where the lines of the source and the rows of
// the CSV view start, so that the page decodes only the lines it shows.
// Replies hand their buffers over rather than copying them.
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

// Where each row of a CSV view starts and ends (before its CR LF), quoted
// fields holding line ends included; the first row is the header.
function rowIndex(bytes) {
  const starts = [];
  const ends = [];
  let start = 0;
  let quoted = false;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i];
    if (byte === 34) {
      quoted = !quoted;
    } else if (!quoted && byte === 13 && bytes[i + 1] === 10) {
      starts.push(start);
      ends.push(i);
      i++;
      start = i + 1;
    }
  }
  if (start < bytes.length) {
    starts.push(start);
    ends.push(bytes.length);
  }
  return {starts: Uint32Array.from(starts), ends: Uint32Array.from(ends)};
}

function failIfError(result) {
  if (result && result.error !== undefined) throw new Error(result.error);
  return result;
}

// The records as the CSV view shows them, indexed, or the refusal.
function csvView(engine, program, records, recordsName) {
  const csv = failIfError(engine.decompile(program, records, 'csv', recordsName));
  if (csv.refusal) return {refusal: decoder.decode(csv.refusal)};
  return {bytes: csv.text, rows: rowIndex(csv.text)};
}

function buffersOf(value, found = []) {
  if (ArrayBuffer.isView(value)) {
    if (!found.includes(value.buffer)) found.push(value.buffer);
  } else if (value && typeof value === 'object') {
    for (const key of Object.keys(value)) buffersOf(value[key], found);
  }
  return found;
}

function checkOf(engine, request) {
  const check = failIfError(engine.check(request.program, request.bytes, request.hidden, request.name));
  const report = JSON.parse(decoder.decode(check.json));
  return {diagnostics: report.diagnostics, errors: report.errors, warnings: report.warnings, text: check.text};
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

  // A table: compiled, checked, its records' CSV view; or a record file:
  // its CSV view and its text, or the refusal.
  open(engine, request) {
    const {program, bytes, name} = request;
    const started = performance.now();
    const reply = {};
    if (request.mode === 'table') {
      reply.source = lineIndex(bytes);
      const compiled = failIfError(engine.compile(program, bytes));
      reply.compile = compiled;
      reply.check = checkOf(engine, request);
      reply.csv = csvView(engine, program, compiled.records, request.recordsName);
    } else {
      reply.csv = csvView(engine, program, bytes, name);
      if (!reply.csv.refusal) {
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

  // A decompiled view of records, for a download.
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
