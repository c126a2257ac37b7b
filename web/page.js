// The page: opens a table or a record file, hands it to the worker, which
// runs the engine, and shows what comes back. Long lists (the records, the
// source lines) draw only the rows in view. Nothing is sent anywhere.
'use strict';

const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder('utf-8', {ignoreBOM: true});
const ROW = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--row')) || 22;
const BLOCK = 500;  // records made into rows at a time, as they come into view

// --- The worker: the engine's source and worker.js, from the page itself,
// started from a Blob so that it starts from file:// too.

// Two of them, each with an engine of its own: one compiles a table and
// makes the views of records, the other checks it meanwhile.
const workerUrl = URL.createObjectURL(new Blob([$('worker-source').textContent], {type: 'text/javascript'}));
const worker = new Worker(workerUrl);
const checker = new Worker(workerUrl);
// The worker that checks a file of `size` bytes: the second one, or for a
// large file the first, after it compiles, so that the memory of two
// engines at full size does not add up.
const PARALLEL_UP_TO = 8 << 20;
const checkerFor = (size) => (size <= PARALLEL_UP_TO ? checker : worker);
const pending = new Map();
let nextRequest = 1;

function ask(request, to = worker) {
  const id = nextRequest++;
  return new Promise((resolve, reject) => {
    pending.set(id, {resolve, reject});
    to.postMessage({id, request});
  });
}

for (const one of [worker, checker]) {
  one.onmessage = (event) => {
    const {id, reply, error} = event.data;
    const waiting = pending.get(id);
    pending.delete(id);
    if (error !== undefined) waiting.reject(new Error(error));
    else waiting.resolve(reply);
  };
  one.onerror = (event) => {
    event.preventDefault();
    showStatus('The engine could not start: ' + (event.message || 'unknown error'), true);
  };
}

// --- What is open

const state = {
  programs: null,  // both programs' facts and kinds
  file: null,      // {name, bytes}
  result: null,    // the worker's reply, with what it was asked
  // The warning kinds hidden, as -Wno-NAME, by program: they stay hidden
  // as other files open, until the person shows them again.
  hidden: {waretab: new Set(), reltab: new Set()},
  saved: {},       // download name and bytes by format
  generation: 0,   // of the latest request; older replies are dropped
};

function showStatus(text, isError = false) {
  const status = $('status');
  status.textContent = text;
  status.classList.toggle('error', isError);
}

function plural(count, one, many) {
  return count.toLocaleString('en-US') + ' ' + (count === 1 ? one : many);
}

function stem(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// The program and the reading that a file's name suggests: items.* is
// waretab's, versions.* reltab's, and .dat a record file.
function guessFromName(name) {
  const lower = name.toLowerCase();
  const extension = lower.includes('.') ? lower.slice(lower.lastIndexOf('.') + 1) : '';
  let program = $('program').value;
  if (lower.startsWith('items')) program = 'waretab';
  else if (lower.startsWith('versions')) program = 'reltab';
  else if (extension === 'txt') program = 'waretab';
  else if (extension === 'ini') program = 'reltab';
  return {program, mode: extension === 'dat' ? 'records' : 'table'};
}

async function openFile(file) {
  const guess = guessFromName(file.name);
  $('program').value = guess.program;
  $('mode').value = guess.mode;
  state.file = {name: file.name, file};
  await run();
}

// Runs the engine on the open file as the controls say, and shows it all.
async function run() {
  if (!state.file || !state.programs) return;
  const generation = ++state.generation;
  const program = $('program').value;
  const mode = $('mode').value;
  const {name, file} = state.file;
  const recordsName = mode === 'table' ? stem(name) + '.dat' : name;
  document.body.dataset.busy = 'true';
  showStatus('Reading ' + name + '…');
  setSaves({});
  try {
    const started = performance.now();
    const hidden = [...state.hidden[program]];
    // A large table is compiled and checked in one request, read once.
    const together = mode === 'table' && checkerFor(file.size) === worker;
    const [reply, survey] = await Promise.all([
      ask({op: 'open', program, mode, file, name, recordsName, first: BLOCK, hidden, survey: together}),
      mode === 'table' && !together ? ask({op: 'survey', program, file, name, hidden}, checker) : null]);
    if (generation !== state.generation) return;
    if (survey) Object.assign(reply, survey);
    reply.milliseconds = performance.now() - started;
    state.result = Object.assign(reply, {program, mode, name, recordsName, file});
    if (!reply.table.refusal) {
      const records = mode === 'table' ? reply.compile.records : reply.bytes;
      reply.table.records = records;
      reply.table.count = Math.floor(records.length / state.programs[program].facts.recordSize);
      reply.table.blocks = new Map([[0, reply.table]]);
    }
    if (!await render(generation)) return;
    document.body.dataset.opened = String(Number(document.body.dataset.opened || 0) + 1);
    prepareSaves();
  } catch (error) {
    if (generation === state.generation) showStatus(name + ': ' + error.message, true);
  } finally {
    if (generation === state.generation) document.body.dataset.busy = 'false';
  }
}

// --- Showing a result

// Lets the page draw and answer between the parts of a render, each a
// task of its own.
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// Shows state.result; false if a later request (`generation`) came first.
async function render(generation) {
  const result = state.result;
  const table = result.mode === 'table';
  const compile = result.compile;
  const facts = state.programs[result.program].facts;

  const parts = [result.name + ': ' + result.program + ' ' + (table ? 'table' : 'record file')];
  if (table) {
    parts.push(compile.failure
        ? 'the run fails (' + compile.failure.className + '), leaving ' +
              plural(compile.recordCount, 'record', 'records')
        : plural(compile.recordCount, 'record', 'records') + ' in ' + result.recordsName +
              ' (' + plural(compile.records.length, 'byte', 'bytes') + ')');
    parts.push('check: ' + checkSummary(result.check));
  } else if (result.table.refusal) {
    parts.push('refused');
  } else {
    parts.push(plural(result.bytes.length / facts.recordSize, 'record', 'records') + ' of ' +
               facts.recordSize + ' bytes');
  }
  showStatus(parts.join('; ') + ' (' + Math.round(result.milliseconds) + ' ms)');

  $('failure').hidden = !(table && compile.failure);
  if (table && compile.failure) {
    $('failure-left').textContent = 'A run leaves ' + plural(compile.recordCount, 'record', 'records') +
        ' (' + plural(compile.records.length, 'byte', 'bytes') + ') in ' + result.recordsName +
        ', and writes this report on standard error:';
    $('failure-report').textContent = decoder.decode(compile.failure.report);
  }
  $('refusal-box').hidden = !result.table.refusal;
  $('refusal').textContent = result.table.refusal ? result.program + ': ' + result.table.refusal : '';

  $('check-pane').hidden = !table;
  $('source-title').textContent = table ? 'Source' : 'Decompiled text';
  renderRecords();
  await nextTask();
  if (generation !== state.generation) return false;
  if (table) renderCheck();
  await nextTask();
  if (generation !== state.generation) return false;
  renderSource();
  return true;
}

// Diagnostic `index` of the check's columns, as an object.
function diagnosticAt(check, index) {
  return {
    kind: check.kindNames[check.kinds[index]],
    severity: check.severityNames[check.severities[index]],
    line: check.lines[index],
    column: check.columns[index],
    length: check.lengths[index],
    message: decoder.decode(check.messages.subarray(index > 0 ? check.messageEnds[index - 1] : 0,
                                                    check.messageEnds[index])),
  };
}

function checkSummary(check) {
  return plural(check.errors, 'error', 'errors') + ', ' + plural(check.warnings, 'warning', 'warnings');
}

// --- Lists that draw only the rows in view

// Calls draw(first, last) with the rows [first, last) near the view of
// `scroller` whenever it scrolls or changes size. `offset` is the height
// above the first row (a table's header); `spare`, how many rows are drawn
// before the view (as many and ten more after it).
class VirtualRows {
  constructor(scroller, draw, offset = () => 0, spare = 10) {
    this.scroller = scroller;
    this.draw = draw;
    this.offset = offset;
    this.spare = spare;
    this.count = 0;
    this.range = [-1, -1];
    let queued = false;
    const update = () => {
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => {
        queued = false;
        this.update();
      });
    };
    scroller.addEventListener('scroll', update);
    new ResizeObserver(update).observe(scroller);
  }
  reset(count) {
    this.count = count;
    this.range = [-1, -1];
    this.update();
  }
  update(force = false) {
    const top = Math.max(0, this.scroller.scrollTop - this.offset());
    const visible = Math.ceil(this.scroller.clientHeight / ROW) + 1;
    const first = Math.max(0, Math.floor(top / ROW) - this.spare);
    const last = Math.min(this.count, first + visible + 2 * this.spare);
    if (!force && first === this.range[0] && last === this.range[1]) return;
    this.range = [first, last];
    this.draw(first, last);
  }
}

function spacerRow(height, columns) {
  const row = document.createElement('tr');
  row.className = 'spacer';
  row.setAttribute('aria-hidden', 'true');
  const cell = document.createElement('td');
  cell.colSpan = Math.max(1, columns);
  cell.style.height = height + 'px';
  row.append(cell);
  return row;
}

// --- The records, as the fields of their CSV view, a block of records at a
// time, asked of the worker when they first come into view.

// The fields of row `row` of a block of the CSV view (its header is row 0),
// each decoded from its bytes.
function blockFields(block, row) {
  const {bytes, fields, rows} = block;
  const shown = [];
  for (let field = rows[row]; field < rows[row + 1]; field++) {
    shown.push(decoder.decode(bytes.subarray(fields[2 * field], fields[2 * field + 1])));
  }
  return shown;
}

// Record `index`'s fields, or null while its block is on its way. A block
// after the first is made of the first record and the block's own (a
// record's reading may depend on the first), numbered from 0: its rows
// are those after the first, their numbers the records'.
function recordFields(index) {
  const table = state.result.table;
  const number = Math.floor(index / BLOCK);
  const block = table.blocks.get(number);
  if (block === undefined) {
    askBlock(number);
    return null;
  }
  if (block === null || block.refusal) return null;
  const fields = blockFields(block, index - number * BLOCK + 1 + (number > 0 ? 1 : 0));
  if (fields.length > 0) fields[0] = String(index);
  return fields;
}

function askBlock(number) {
  const result = state.result;
  const table = result.table;
  table.blocks.set(number, null);
  const size = state.programs[result.program].facts.recordSize;
  const first = number * BLOCK;
  const last = Math.min(table.count, first + BLOCK);
  const records = new Uint8Array(size * (last - first + 1));
  records.set(table.records.subarray(0, size));
  records.set(table.records.subarray(first * size, last * size), size);
  ask({op: 'rows', program: result.program, records, name: result.recordsName}).then((block) => {
    if (state.result !== result) return;
    table.blocks.set(number, block);
    recordRows.update(true);
  }, (error) => showStatus(result.name + ': ' + error.message, true));
}

const recordRows = new VirtualRows($('records'), drawRecords, () => $('records-head').offsetHeight);

function renderRecords() {
  const records = state.result.table;
  const head = $('records-head');
  const table = $('records-table');
  head.replaceChildren();
  table.querySelector('colgroup')?.remove();
  if (records.refusal) {
    $('records-count').textContent = '';
    table.removeAttribute('aria-rowcount');
    $('records-body').replaceChildren();
    recordRows.count = 0;
    return;
  }
  const header = records.rows.length > 1 ? blockFields(records, 0) : [];
  const count = records.count;
  $('records-count').textContent = plural(count, 'record', 'records');
  // Column widths from the header and the first rows, fixed so that the
  // columns do not move as rows come into view.
  const widths = header.map((name) => name.length);
  for (let i = 0; i < Math.min(count, BLOCK); i++) {
    recordFields(i).forEach((field, column) => {
      widths[column] = Math.max(widths[column] || 0, field.length);
    });
  }
  const columns = document.createElement('colgroup');
  for (const width of widths) {
    const column = document.createElement('col');
    column.style.width = Math.min(Math.max(width, 3), 40) + 3 + 'ch';
    columns.append(column);
  }
  table.prepend(columns);
  for (const name of header) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = name;
    head.append(cell);
  }
  table.setAttribute('aria-rowcount', String(count + 1));
  $('records').scrollTop = 0;
  recordRows.reset(count);
}

function drawRecords(first, last) {
  const body = $('records-body');
  const columns = $('records-head').children.length;
  const rows = [spacerRow(first * ROW, columns)];
  for (let i = first; i < last; i++) {
    const row = document.createElement('tr');
    row.setAttribute('aria-rowindex', String(i + 2));
    const fields = recordFields(i);
    if (fields === null) {
      row.setAttribute('aria-busy', 'true');
      const cell = document.createElement('td');
      cell.colSpan = Math.max(1, columns);
      cell.className = 'number';
      cell.textContent = String(i) + ' …';
      row.append(cell);
    } else {
      fields.forEach((field, column) => {
        const cell = document.createElement('td');
        cell.textContent = field;
        if (column === 0) cell.className = 'number';
        row.append(cell);
      });
    }
    rows.push(row);
  }
  rows.push(spacerRow((recordRows.count - last) * ROW, columns));
  body.replaceChildren(...rows);
}

// --- The check: its kinds, its diagnostics by kind, its report

function renderCheck() {
  const {check, program} = state.result;
  const kinds = state.programs[program].kinds;
  $('check-count').textContent = checkSummary(check);
  showReport(check.text);

  // Each kind's count, by its index and by its name.
  const byIndex = new Uint32Array(check.kindNames.length);
  for (let i = 0; i < check.kinds.length; i++) byIndex[check.kinds[i]]++;
  const counts = new Map(check.kindNames.map((name, index) => [name, byIndex[index]]));

  const fieldset = $('kinds');
  const legend = fieldset.querySelector('legend');
  fieldset.replaceChildren(legend);
  for (const kind of kinds) {
    const label = document.createElement('label');
    label.title = kind.description + (kind.severity === 'error' ? ' (an error: it cannot be hidden)' : '');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.dataset.kind = kind.name;
    const hidden = state.hidden[program];
    box.checked = !hidden.has(kind.name);
    box.disabled = kind.severity === 'error';
    box.addEventListener('change', () => {
      if (box.checked) hidden.delete(kind.name);
      else hidden.add(kind.name);
      recheck();
    });
    const name = document.createElement('span');
    name.className = 'sev-' + kind.severity;
    name.textContent = kind.name;
    const count = document.createElement('span');
    count.className = 'count';
    count.textContent = hidden.has(kind.name) ? 'hidden' : String(counts.get(kind.name) || 0);
    label.append(box, name, count);
    fieldset.append(label);
  }

  // The list: each kind found, its diagnostics after it in line order, as
  // numbers (-1 - a kind's index, or a diagnostic's index), drawn as they
  // come into view.
  const entries = new Int32Array(check.kinds.length + byIndex.filter((count) => count > 0).length);
  const next = new Uint32Array(byIndex.length);
  let at = 0;
  byIndex.forEach((count, kind) => {
    if (count === 0) return;
    entries[at++] = -1 - kind;
    next[kind] = at;
    at += count;
  });
  for (let i = 0; i < check.kinds.length; i++) entries[next[check.kinds[i]]++] = i;
  diagnosticList = {check, entries, counts: byIndex};
  const list = $('diagnostics');
  list.scrollTop = 0;
  if (entries.length === 0) {
    diagnosticRows.count = 0;
    list.removeAttribute('role');
    const none = document.createElement('p');
    none.className = 'more';
    none.textContent = 'The check finds nothing.';
    list.replaceChildren(none);
    return;
  }
  list.setAttribute('role', 'list');
  diagnosticRows.spare = entries.length <= 200 ? 200 : 15;
  diagnosticRows.reset(entries.length);
}

// An empty block of `height` pixels that stands for the rows of a long list
// not drawn, so that the list scrolls as if they were there.
function spacerBlock(height) {
  const block = document.createElement('div');
  block.style.height = height + 'px';
  block.setAttribute('aria-hidden', 'true');
  return block;
}

let diagnosticList = null;  // {check, entries, counts}
// A short list is drawn whole (renderCheck sets how many rows are spare).
const diagnosticRows = new VirtualRows($('diagnostics'), drawDiagnostics);

function drawDiagnostics(first, last) {
  if (!diagnosticList || diagnosticList.entries.length === 0) return;  // nothing, or "finds nothing"
  const {check, entries, counts} = diagnosticList;
  const children = [spacerBlock(first * ROW)];
  for (let i = first; i < last; i++) {
    const item = document.createElement('div');
    item.setAttribute('role', 'listitem');
    item.setAttribute('aria-posinset', String(i + 1));
    item.setAttribute('aria-setsize', String(entries.length));
    item.className = 'entry';
    const entry = entries[i];
    if (entry < 0) {
      const kind = state.programs[state.result.program].kinds.find((k) => k.name === check.kindNames[-1 - entry]);
      const title = document.createElement('h3');
      title.className = 'sev-' + kind.severity;
      title.textContent = kind.name + ' (' + kind.severity + ', ' + counts[-1 - entry] + ')';
      item.append(title);
    } else {
      const diagnostic = diagnosticAt(check, entry);
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'diagnostic';
      for (const key of ['line', 'column', 'length', 'severity', 'kind']) button.dataset[key] = diagnostic[key];
      const place = document.createElement('span');
      place.className = 'place';
      place.textContent = diagnostic.line + ':' + diagnostic.column;
      const message = document.createElement('span');
      message.className = 'message';
      message.textContent = diagnostic.message;
      button.append(place, message);
      button.addEventListener('click', () => showLine(diagnostic.line));
      item.append(button);
    }
    children.push(item);
  }
  children.push(spacerBlock((entries.length - last) * ROW));
  $('diagnostics').replaceChildren(...children);
}

// The check's report. One of megabytes is made into text when its box is
// first opened: laid out at once, it would hold the page up.
const REPORT_AT_ONCE = 1 << 18;
let reportWaiting = null;

function showReport(bytes) {
  const shown = bytes.length <= REPORT_AT_ONCE || $('check-text-box').open;
  $('check-text').textContent = shown ? decoder.decode(bytes) : '';
  reportWaiting = shown ? null : bytes;
}

$('check-text-box').addEventListener('toggle', () => {
  if ($('check-text-box').open && reportWaiting) showReport(reportWaiting);
});

async function recheck() {
  const result = state.result;
  const generation = ++state.generation;
  document.body.dataset.busy = 'true';
  try {
    const check = await ask({op: 'check', program: result.program, file: result.file, name: result.name,
                             hidden: [...state.hidden[result.program]]}, checkerFor(result.file.size));
    if (generation !== state.generation) return;
    result.check = check;
    if (!await render(generation)) return;
    document.body.dataset.opened = String(Number(document.body.dataset.opened || 0) + 1);
    savesReady();  // the records, and so the saves, are those of the open
  } catch (error) {
    if (generation === state.generation) showStatus(result.name + ': ' + error.message, true);
  } finally {
    if (generation === state.generation) document.body.dataset.busy = 'false';
  }
}

// --- The source, or the decompiled text, with the check's marks

let sourceView = null;  // {bytes, lines, marks(line) -> diagnostics, count}
const sourceRows = new VirtualRows($('source'), drawSource);

function renderSource() {
  const result = state.result;
  const none = () => [];
  if (result.mode === 'table') {
    const marks = marksOf(result.check);
    const count = Math.max(result.source.starts.length, marks.lastLine);
    sourceView = {bytes: result.bytes, lines: result.source, marks: marks.on, count};
  } else if (result.ini) {
    sourceView = {bytes: result.ini.bytes, lines: result.ini.lines, marks: none, count: result.ini.lines.starts.length};
  } else {
    sourceView = {bytes: new Uint8Array(0), lines: {starts: [], ends: []}, marks: none, count: 0};
  }
  $('source').setAttribute('aria-label', (result.mode === 'table' ? 'Source of ' : 'Decompiled text of ') +
                           result.name + ', ' + plural(sourceView.count, 'line', 'lines'));
  sourceRows.reset(sourceView.count);
  sourceRows.update(true);
}

// The check's diagnostics by line: on(line), those on a line in column
// order, found by a binary search in the diagnostics by line (as the check
// gives them, or put in line order here), and lastLine.
function marksOf(check) {
  const lines = check.lines;
  let order = null;
  for (let i = 1; i < lines.length; i++) {
    if (lines[i] < lines[i - 1]) {
      order = Uint32Array.from(lines.keys()).sort((a, b) => lines[a] - lines[b] || a - b);
      break;
    }
  }
  const at = (i) => (order ? order[i] : i);
  const on = (line) => {
    let low = 0;
    let high = lines.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (lines[at(middle)] < line) low = middle + 1;
      else high = middle;
    }
    const found = [];
    for (let i = low; i < lines.length && lines[at(i)] === line; i++) found.push(diagnosticAt(check, at(i)));
    return found.sort((a, b) => a.column - b.column);
  };
  return {on, lastLine: lines.length > 0 ? lines[at(lines.length - 1)] : 0};
}

function lineBytes(index) {
  const {bytes, lines} = sourceView;
  if (index >= lines.starts.length) return new Uint8Array(0);
  return bytes.subarray(lines.starts[index], lines.ends[index]);
}

function drawLine(index) {
  const number = index + 1;
  const line = document.createElement('div');
  line.className = 'line';
  line.dataset.line = String(number);
  if (number === currentLine) line.classList.add('current');
  const gutter = document.createElement('span');
  gutter.className = 'number';
  gutter.textContent = String(number);
  const text = document.createElement('span');
  text.className = 'text';
  const bytes = lineBytes(index);
  const found = sourceView.marks(number);
  let at = 0;
  for (const diagnostic of found) {
    const start = Math.min(Math.max(diagnostic.column - 1, at), bytes.length);
    const end = Math.min(Math.max(start + diagnostic.length, start), bytes.length);
    if (start > at) text.append(decoder.decode(bytes.subarray(at, start)));
    const mark = document.createElement('mark');
    mark.className = diagnostic.severity + (end === start ? ' point' : '');
    mark.dataset.line = String(diagnostic.line);
    mark.dataset.column = String(diagnostic.column);
    mark.dataset.length = String(diagnostic.length);
    mark.dataset.kind = diagnostic.kind;
    mark.title = diagnostic.severity + ' [' + diagnostic.kind + ']: ' + diagnostic.message;
    mark.textContent = decoder.decode(bytes.subarray(start, end));
    text.append(mark);
    at = end;
  }
  if (at < bytes.length) text.append(decoder.decode(bytes.subarray(at)));
  for (const diagnostic of found) {
    const tag = document.createElement('span');
    tag.className = 'tag ' + diagnostic.severity;
    tag.textContent = diagnostic.kind;
    tag.title = diagnostic.message;
    text.append(tag);
  }
  if (found.length > 0) {
    line.setAttribute('aria-label', 'Line ' + number + ': ' + decoder.decode(bytes) + '. ' +
                      found.map((d) => d.severity + ' ' + d.kind + ': ' + d.message).join('. '));
  }
  line.append(gutter, text);
  return line;
}

function drawSource(first, last) {
  const children = [spacerBlock(first * ROW)];
  for (let i = first; i < last; i++) children.push(drawLine(i));
  children.push(spacerBlock((sourceRows.count - last) * ROW));
  $('source').replaceChildren(...children);
}

let currentLine = 0;

function showLine(number) {
  currentLine = number;
  const source = $('source');
  source.scrollTop = Math.max(0, (number - 1) * ROW - source.clientHeight / 3);
  sourceRows.update(true);
  source.focus({preventScroll: true});
}

// --- Downloads: the bytes as the programs write them, untouched. The
// views the page does not show are made when they are first saved.

function setSaves(saved) {
  state.saved = saved;
  for (const format of ['dat', 'ini', 'csv', 'json']) $('save-' + format).disabled = !saved[format];
}

function prepareSaves() {
  const result = state.result;
  const base = stem(result.name);
  const saved = {};
  let records = null;
  if (result.mode === 'table') {
    records = result.compile.records;
    saved.dat = {name: result.recordsName, bytes: records};
  } else if (!result.table.refusal) {
    records = result.bytes;
    saved.ini = {name: base + '.ini', bytes: result.ini.bytes};
  }
  // A record file that one view refuses, every view refuses.
  if (records && !result.table.refusal) {
    for (const format of saved.ini ? ['csv', 'json'] : ['ini', 'csv', 'json']) {
      saved[format] = {name: base + '.' + format, program: result.program, records, format,
                       recordsName: result.recordsName};
    }
  }
  setSaves(saved);
  savesReady();
}

function savesReady() {
  document.body.dataset.saves = String(Number(document.body.dataset.saves || 0) + 1);
}

async function save(format) {
  const wanted = state.saved[format];
  const current = () => state.saved[format] === wanted;  // no other file opened since
  if (!wanted.bytes) {
    const button = $('save-' + format);
    button.disabled = true;
    button.setAttribute('aria-busy', 'true');
    try {
      const view = await ask({op: 'decompile', program: wanted.program, records: wanted.records, format,
                              name: wanted.recordsName});
      if (!current()) return;
      if (view.refusal) throw new Error(view.refusal);
      wanted.bytes = view.bytes;
    } catch (error) {
      if (current()) showStatus(state.result.name + ': ' + error.message, true);
      return;
    } finally {
      button.removeAttribute('aria-busy');
      if (current()) button.disabled = false;
    }
  }
  const url = URL.createObjectURL(new Blob([wanted.bytes], {type: 'application/octet-stream'}));
  const link = document.createElement('a');
  link.href = url;
  link.download = wanted.name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// --- Controls

for (const format of ['dat', 'ini', 'csv', 'json']) {
  $('save-' + format).addEventListener('click', () => save(format));
}
$('file').addEventListener('change', () => {
  const file = $('file').files[0];
  if (file) openFile(file);
});
$('program').addEventListener('change', () => run());
$('mode').addEventListener('change', () => run());

let dragDepth = 0;
const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
document.addEventListener('dragenter', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  dragDepth++;
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) document.body.classList.remove('dragging');
});
document.addEventListener('dragover', (event) => {
  if (carriesFiles(event)) event.preventDefault();
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  dragDepth = 0;
  document.body.classList.remove('dragging');
  const file = event.dataTransfer && event.dataTransfer.files[0];
  if (file) openFile(file);
});

Promise.all([ask({op: 'hello'}), ask({op: 'hello'}, checker)]).then(([reply]) => {
  state.programs = reply.programs;
  const version = reply.programs.waretab.facts.version;
  document.body.dataset.engine = 'ready';
  showStatus('Open a table (.txt, .ini) or a record file (.dat), or drop one on the page. ' +
             'Nothing leaves this machine: the engine (' + version + ') runs in this page.');
  if (state.file) run();
}, (error) => showStatus('The engine could not start: ' + error.message, true));
