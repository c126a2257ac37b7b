// The page's worker, after the engine's source (createEngine) in the same
// script: it runs the engine on what the page opens, so that the page
// stays responsive, and finds where the lines of the source start, so that
// the page decodes only the lines it shows. The engine's results go to the
// page as they come, values and bytes; replies hand their buffers over
// rather than copying them.
'use strict';

const enginePromise = createEngine().then((engine) => {
  setTimeout(() => warmUp(engine), 0);
  return engine;
});
const encoder = new TextEncoder();

// A first run of each of the engine's calls on a few thousand lines of
// each program, while the page waits for a file: WebAssembly starts in a
// baseline tier, and the calls a file runs are fastest once run before.
function warmUp(engine) {
  const items = ['[Default]\n'];
  const versions = [];
  for (let i = 0; i < 4000; i++) {
    if (i % 200 === 0) items.push('[Section' + i / 200 + ']\n');
    items.push((i % 65536).toString(16).toUpperCase().padStart(4, '0') + '=Item ' + i + ',0100200010\n');
    if (i % 4 === 0) {
      versions.push('[1.' + i + ']\nbuild=' + i + '\nversion=1.' + i + '\nVcrString=Release ' + i +
                    '\nVcrAdress=$' + (0x401000 + i).toString(16) + '\nsoad=-5\nmoad=4096\n');
    }
  }
  for (const [program, text] of [['waretab', items.join('')], ['reltab', versions.join('')]]) {
    const bytes = encoder.encode(text);
    const compiled = engine.compile(program, bytes);
    engine.check(program, bytes, [], 'warm-up');
    if (compiled.records) engine.records(program, compiled.records, 'warm-up.dat');
  }
}
const decoder = new TextDecoder('utf-8', {ignoreBOM: true});

// Where each line starts and where its text ends (before CR LF, LF or CR,
// the line ends the programs read), as two arrays: counted first, then
// filled, so that no array of numbers grows on the way.
function lineIndex(bytes) {
  let count = 1;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i];
    if (byte === 10 || (byte === 13 && bytes[i + 1] !== 10)) count++;
  }
  let starts = new Uint32Array(count);
  let ends = new Uint32Array(count);
  let line = 0;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i];
    if (byte !== 10 && byte !== 13) continue;
    ends[line] = i;
    if (byte === 13 && bytes[i + 1] === 10) i++;
    starts[++line] = i + 1;
  }
  if (line > 0 && starts[line] === bytes.length) {
    // the last line ended; no line follows it
    starts = starts.subarray(0, line);
    ends = ends.subarray(0, line);
  } else {
    ends[line] = bytes.length;
  }
  return {starts, ends};
}

function failIfError(result) {
  if (result && result.error !== undefined) throw new Error(result.error);
  return result;
}

// Some records as the CSV view gives them, as fields, or the refusal: the
// page asks for those it shows, a block at a time.
function recordsView(engine, program, records, recordsName) {
  const view = failIfError(engine.records(program, records, recordsName));
  if (view.refusal) return {refusal: decoder.decode(view.refusal)};
  return {bytes: view.bytes, fields: view.fields, rows: view.rows};
}

function buffersOf(value, found = []) {
  if (ArrayBuffer.isView(value)) {
    if (!found.includes(value.buffer)) found.push(value.buffer);
  } else if (value && typeof value === 'object') {
    for (const key of Object.keys(value)) buffersOf(value[key], found);
  }
  return found;
}

// The check: its counts, its text report, and its diagnostics as the
// engine gives them, in columns (kinds, severities, lines, columns,
// lengths, messages and messageEnds): the page makes a diagnostic of them
// only when it shows one.
function checkOf(engine, request) {
  return failIfError(engine.check(request.program, request.bytes, request.hidden, request.name));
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

  // A table: compiled, and its first records (request.first, a slice of
  // records as `rows` takes); or a record file: its text or the refusal,
  // and its first records. The other records are asked for as they are
  // shown, the other views made when saved; a table's check and lines
  // come from `survey`, meanwhile in the other worker, or after the
  // compile here if request.survey.
  open(engine, request) {
    const {program, bytes, name} = request;
    const reply = {};
    const size = failIfError(engine.facts(program)).recordSize;
    if (request.mode === 'table') {
      const compiled = failIfError(engine.compile(program, bytes));
      reply.compile = compiled;
      reply.table = recordsView(engine, program, compiled.records.subarray(0, size * request.first),
                                request.recordsName);
      if (request.survey) Object.assign(reply, handlers.survey(engine, request));
    } else {
      reply.bytes = bytes;  // the page's, from now on
      const ini = failIfError(engine.decompile(program, bytes, 'ini', name));
      if (ini.refusal) {
        reply.table = {refusal: decoder.decode(ini.refusal)};
      } else {
        reply.ini = {bytes: ini.text, lines: lineIndex(ini.text)};
        reply.table = recordsView(engine, program, bytes.subarray(0, size * request.first), name);
      }
    }
    return reply;
  },

  // Records as the CSV view gives them: request.records, the first record
  // and then those wanted (a record's reading may depend on the first's).
  rows(engine, request) {
    return recordsView(engine, request.program, request.records, request.name);
  },

  // A table's check and where its lines are, and its bytes, the page's
  // from now on.
  survey(engine, request) {
    return {check: checkOf(engine, request), source: lineIndex(request.bytes), bytes: request.bytes};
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
    // The page hands over the file, not its bytes: each worker reads it
    // for itself, off the page's thread.
    if (request.file) request.bytes = new Uint8Array(await request.file.arrayBuffer());
    const reply = handlers[request.op](engine, request);
    self.postMessage({id, reply}, buffersOf(reply));
  } catch (error) {
    self.postMessage({id, error: String(error && error.message ? error.message : error)});
  }
};
