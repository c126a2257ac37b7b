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
  state.file = {name: file.name, file, size: file.size};
  await run();
}

// Runs the engine on the open file as the controls say, and shows it all.
// `edited`: the table's edited text (its bytes), run in the place of the
// file, the editor and the views keeping their places.
async function run(edited = null) {
  if (!state.file || !state.programs) return;
  const generation = ++state.generation;
  const program = $('program').value;
  const mode = edited ? 'table' : $('mode').value;
  const {name, size} = state.file;
  const input = edited ? {bytes: edited.bytes} : {file: state.file.file};
  const recordsName = mode === 'table' ? stem(name) + '.dat' : name;
  document.body.dataset.busy = 'true';
  if (!edited) showStatus('Reading ' + name + '…');
  setSaves(edited ? {source: state.saved.source} : {});
  try {
    const started = performance.now();
    const hidden = [...state.hidden[program]];
    const length = edited ? edited.bytes.length : size;
    // A large table is compiled and checked in one request, read once.
    const together = mode === 'table' && checkerFor(length) === worker;
    const [reply, survey] = await Promise.all([
      ask({op: 'open', program, mode, ...input, name, recordsName, first: BLOCK, hidden, survey: together}),
      mode === 'table' && !together ? ask({op: 'survey', program, ...input, name, hidden}, checker) : null]);
    if (generation !== state.generation) return;
    if (survey) Object.assign(reply, survey);
    reply.milliseconds = performance.now() - started;
    state.result = Object.assign(reply, {program, mode, name, recordsName, size: length, edited});
    if (mode === 'table' && !edited) openDocument(reply.bytes, reply.source);
    if (!reply.table.refusal) {
      const records = mode === 'table' ? reply.compile.records : reply.bytes;
      reply.table.records = records;
      reply.table.count = Math.floor(records.length / state.programs[program].facts.recordSize);
      reply.table.blocks = new Map([[0, reply.table]]);
    }
    if (!await render(generation)) return;
    if (edited) edits.checked = edited.version;
    document.body.dataset.opened = String(Number(document.body.dataset.opened || 0) + 1);
    prepareSaves();
  } catch (error) {
    if (generation === state.generation) showStatus(name + ': ' + error.message, true);
  } finally {
    if (generation === state.generation) document.body.dataset.busy = 'false';
    showPending();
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
  renderRecords(Boolean(result.edited));
  await nextTask();
  if (generation !== state.generation) return false;
  if (table) renderCheck(Boolean(result.edited));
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

function renderRecords(keepPlace = false) {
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
  if (!keepPlace) $('records').scrollTop = 0;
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

function renderCheck(keepPlace = false) {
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
  if (!keepPlace) list.scrollTop = 0;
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
      const fix = extraOf(check.fixes, entry);
      if (fix !== null) {
        const texts = check.fixes.texts;
        const ends = check.fixes.textEnds;
        const mend = {title: decoder.decode(texts.subarray(fix > 0 ? ends[2 * fix - 1] : 0, ends[2 * fix])),
                      line: check.fixes.lines[fix], column: check.fixes.columns[fix], length: check.fixes.lengths[fix],
                      replacement: texts.subarray(ends[2 * fix], ends[2 * fix + 1])};
        const apply = document.createElement('button');
        apply.type = 'button';
        apply.className = 'fix';
        apply.textContent = mend.title;
        apply.setAttribute('aria-label', 'Fix ' + diagnostic.line + ':' + diagnostic.column + ': ' + mend.title);
        apply.addEventListener('click', () => applyFix(mend));
        item.append(apply);
      }
      const related = extraOf(check.related, entry);
      if (related !== null) {
        const ends = check.related.messageEnds;
        const line = check.related.lines[related];
        const about = decoder.decode(check.related.messages.subarray(related > 0 ? ends[related - 1] : 0,
                                                                     ends[related]));
        const link = document.createElement('button');
        link.type = 'button';
        link.className = 'related';
        link.dataset.line = String(line);
        link.textContent = 'line ' + line + (about ? ': ' + about : '');
        link.setAttribute('aria-label', 'Go to line ' + line + (about ? ', ' + about : ''));
        link.addEventListener('click', () => showLine(line));
        item.append(link);
      }
    }
    children.push(item);
  }
  children.push(spacerBlock((entries.length - last) * ROW));
  $('diagnostics').replaceChildren(...children);
}

// Where diagnostic `index` is in the columns of its fixes or related
// places (`extra`, in diagnostic order), or null if it has none.
function extraOf(extra, index) {
  if (!extra) return null;
  const of = extra.of;
  let low = 0;
  let high = of.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (of[middle] < index) low = middle + 1;
    else high = middle;
  }
  return low < of.length && of[low] === index ? low : null;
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
    const check = await ask({op: 'check', program: result.program, bytes: result.bytes, name: result.name,
                             hidden: [...state.hidden[result.program]]}, checkerFor(result.size));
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

// The table's lines are drawn only near the view, each with the marks of
// the check at its line and column; the editor (a textarea) lies over
// them, holding the lines around the view, so that the text typed shows
// at once while the marks and tags show through it.
let sourceView = null;  // {lineBytes(index), marks(line) -> diagnostics, count, editing}
const sourceRows = new VirtualRows($('source'), drawSource);

function renderSource() {
  const result = state.result;
  const none = () => [];
  const editing = result.mode === 'table';
  if (editing) {
    const marks = marksOf(result.check);
    sourceView = {lineBytes: (index) => (index < doc.lines.length ? bytesOfLine(doc.lines[index]) : new Uint8Array(0)),
                  marks: marks.on, lastMark: marks.lastLine, count: Math.max(doc.lines.length, marks.lastLine), editing};
  } else {
    const {bytes, lines} = result.ini || {bytes: new Uint8Array(0), lines: {starts: [], ends: []}};
    sourceView = {lineBytes: (index) => (index < lines.starts.length ? bytes.subarray(lines.starts[index], lines.ends[index])
                                                                      : new Uint8Array(0)),
                  marks: none, lastMark: 0, count: lines.starts.length, editing};
  }
  const source = $('source');
  source.classList.toggle('editing', editing);
  $('source-lines').setAttribute('aria-hidden', String(editing));
  source.setAttribute('aria-label', (editing ? 'Source of ' : 'Decompiled text of ') +
                      result.name + ', ' + plural(sourceView.count, 'line', 'lines'));
  const editor = $('editor');
  editor.hidden = !editing;
  if (editing) {
    editor.setAttribute('aria-label', 'Source of ' + result.name + ', editable');
    if (!result.edited && !result.placed) {  // a file opened, not one checked again
      source.scrollTop = 0;
      setWindow(0);
      result.placed = true;
    }
  }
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
  // the line's own text, isolated, so that a bidirectional control in it
  // orders it as the editor does and leaves the tags after it
  const content = document.createElement('span');
  content.className = 'content';
  const bytes = sourceView.lineBytes(index);
  const found = sourceView.marks(number);
  let at = 0;
  for (const diagnostic of found) {
    const start = Math.min(Math.max(diagnostic.column - 1, at), bytes.length);
    const end = Math.min(Math.max(start + diagnostic.length, start), bytes.length);
    if (start > at) content.append(decoder.decode(bytes.subarray(at, start)));
    const mark = document.createElement('mark');
    mark.className = diagnostic.severity + (end === start ? ' point' : '');
    mark.dataset.line = String(diagnostic.line);
    mark.dataset.column = String(diagnostic.column);
    mark.dataset.length = String(diagnostic.length);
    mark.dataset.kind = diagnostic.kind;
    mark.title = diagnostic.severity + ' [' + diagnostic.kind + ']: ' + diagnostic.message;
    mark.textContent = decoder.decode(bytes.subarray(start, end));
    content.append(mark);
    at = end;
  }
  if (at < bytes.length) content.append(decoder.decode(bytes.subarray(at)));
  text.append(content);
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
  if (!sourceView) return;
  const children = [spacerBlock(first * ROW)];
  for (let i = first; i < last; i++) children.push(drawLine(i));
  children.push(spacerBlock((sourceRows.count - last) * ROW));
  $('source-lines').replaceChildren(...children);
}

let currentLine = 0;

// Brings line `number` into view, the editor's caret at its start.
function showLine(number) {
  currentLine = number;
  const source = $('source');
  source.scrollTop = Math.max(0, (number - 1) * ROW - source.clientHeight / 3);
  if (sourceView && sourceView.editing) {
    followView();
    placeCaret(Math.min(number - 1, doc.lines.length - 1), 0);
  } else {
    source.focus({preventScroll: true});
  }
  sourceRows.update(true);
}

// --- The edited table: its lines, each its bytes as read or its text as
// typed, and its line end, so that a line not edited keeps its bytes (a
// byte of no UTF-8 character too) and its line end; an edited line is
// written in UTF-8, as the editor shows it (a byte of no UTF-8 character
// there having become U+FFFD). New lines take the table's first line end.

const encoder = new TextEncoder();
const LINE_ENDS = [new Uint8Array(0), new Uint8Array([10]), new Uint8Array([13, 10]), new Uint8Array([13])];
const NO_END = 0;
// A line: a line as read, not edited, is its index among the lines read
// (a number, so that a table of 10^6 lines opens without as many
// objects); any other, {src: its index among the lines read (a line read
// whose line end changed), or -1; bytes; text (one of the two made from
// the other when first wanted); end: an index into LINE_ENDS}.
let doc = {original: null, lines: [], newEnd: 1};

function endAt(bytes, at) {
  if (at >= bytes.length) return NO_END;
  if (bytes[at] === 13) return bytes[at + 1] === 10 ? 2 : 3;
  return 1;
}

// The table `bytes` as lines (`index`: the worker's lineIndex); after its
// last line end, a last line, empty, so that the text ends as the bytes do.
function openDocument(bytes, index) {
  const {starts, ends} = index;
  const lines = [];
  for (let i = 0; i < starts.length; i++) lines.push(i);
  doc = {original: {bytes, starts, ends}, lines, newEnd: starts.length > 0 ? endAt(bytes, ends[0]) || 1 : 1};
  if (lines.length === 0 || endOfLine(lines[lines.length - 1]) !== NO_END) {
    lines.push({src: -1, bytes: new Uint8Array(0), text: '', end: NO_END});
  }
  edits.done = [];
  edits.undone = [];
  edits.version = 0;
  edits.checked = 0;
  clearTimeout(edits.timer);
  edits.timer = 0;
  showPending();
}

function endOfLine(line) {
  return typeof line === 'number' ? endAt(doc.original.bytes, doc.original.ends[line]) : line.end;
}

// A line as an object, to change.
function lineObject(line) {
  return typeof line === 'number' ? {src: line, bytes: null, text: null, end: endOfLine(line)}
                                  : Object.assign({}, line);
}

function bytesOfLine(line) {
  if (typeof line === 'number') return doc.original.bytes.subarray(doc.original.starts[line], doc.original.ends[line]);
  if (line.bytes === null) {
    if (line.src >= 0) {
      const {bytes, starts, ends} = doc.original;
      line.bytes = bytes.subarray(starts[line.src], ends[line.src]);
    } else {
      line.bytes = encoder.encode(line.text);
    }
  }
  return line.bytes;
}

function textOfLine(line) {
  if (typeof line === 'number') return decoder.decode(bytesOfLine(line));
  if (line.text === null) line.text = decoder.decode(bytesOfLine(line));
  return line.text;
}

// The table's bytes as edited: the lines read, with their line ends, as
// runs of the bytes read; the others one by one.
function documentBytes() {
  const {bytes, starts, ends} = doc.original;
  const pieces = [];
  let size = 0;
  let from = -1;
  let to = -1;
  const flush = () => {
    if (from >= 0) pieces.push(bytes.subarray(from, to));
    from = -1;
  };
  for (const line of doc.lines) {
    const src = typeof line === 'number' ? line : line.src;
    const end = endOfLine(line);
    if (src >= 0 && end === endAt(bytes, ends[src])) {
      const start = starts[src];
      const stop = ends[src] + LINE_ENDS[end].length;
      size += stop - start;
      if (start === to) {
        to = stop;
      } else {
        flush();
        from = start;
        to = stop;
      }
      continue;
    }
    flush();
    const content = bytesOfLine(line);
    pieces.push(content, LINE_ENDS[end]);
    size += content.length + LINE_ENDS[end].length;
  }
  flush();
  const out = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    out.set(piece, at);
    at += piece.length;
  }
  return out;
}

// The lines of `bytes`, each its bytes and line end; the text after the
// last line end is a line of its own, ended by nothing.
function linesOfBytes(bytes) {
  const lines = [];
  let start = 0;
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] !== 10 && bytes[i] !== 13) continue;
    const end = endAt(bytes, i);
    lines.push({src: -1, bytes: bytes.slice(start, i), text: null, end});
    i += LINE_ENDS[end].length - 1;
    start = i + 1;
  }
  lines.push({src: -1, bytes: bytes.slice(start), text: null, end: NO_END});
  return lines;
}

// --- Editing: the editor holds the lines around the view (a window of
// them), not the whole table: a textarea of 10^5 lines takes hundreds of
// milliseconds a keystroke to lay out again, a window of a few hundred
// none to speak of. The window moves as the view does; since its text is
// then replaced, which empties a textarea's own undo, the edits are undone
// and redone here (Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, and the browser's
// Undo and Redo), each a step of lines replaced.

const WINDOW_SPARE = 150;  // lines of the window before and after the view
const WINDOW_MARGIN = 40;  // the window moves when the view comes this near its edge
const CHECK_DELAY = 250;   // ms after the last keystroke, the edited text is checked
const TYPING_JOINS = 1500;  // ms within which keystrokes on one line are one undo step

const edits = {done: [], undone: [], version: 0, checked: 0, timer: 0, before: null};
let view = {first: 0, texts: []};  // the editor's window: its first line and its lines' texts

function showPending() {
  const pending = edits.timer !== 0 || edits.version !== edits.checked;
  document.body.dataset.pending = String(pending);
}

// The editor's window made of the lines from `first` (to as many as
// `count`), the selection kept where it stays in the window.
function setWindow(first, count = 2 * WINDOW_SPARE + Math.ceil($('source').clientHeight / ROW)) {
  const editor = $('editor');
  const focused = document.activeElement === editor;
  const selection = focused ? selectionOf() : null;
  first = Math.max(0, Math.min(first, doc.lines.length - 1));
  const last = Math.min(doc.lines.length, first + count);
  const texts = [];
  for (let i = first; i < last; i++) texts.push(textOfLine(doc.lines[i]));
  view = {first, texts};
  const source = $('source');
  const top = source.scrollTop;
  const left = source.scrollLeft;
  editor.value = texts.join('\n');
  sizeEditor();
  if (selection) {
    const start = offsetOf(selection[0]);
    const end = offsetOf(selection[1]);
    if (start !== null && end !== null) {
      editor.setSelectionRange(start, end, selection[2]);
    } else {
      source.focus({preventScroll: true});  // the caret left the window: it is not typed at unseen
    }
  }
  source.scrollTop = top;
  source.scrollLeft = left;
}

function sizeEditor() {
  const editor = $('editor');
  let columns = 0;
  for (const text of view.texts) {
    let wide = 0;
    for (let i = 0; i < text.length; i++) {
      const code = text.charCodeAt(i);
      if (code === 9) wide += 3;
      else if (code > 0x7f) wide += 1;
    }
    columns = Math.max(columns, text.length + wide);
  }
  editor.style.top = view.first * ROW + 'px';
  editor.style.height = view.texts.length * ROW + 'px';
  editor.style.width = 'calc(' + (columns + 2) + 'ch + 8px)';
  editor.scrollTop = 0;
  editor.scrollLeft = 0;
}

// The selection as [[line, offset], [line, offset], direction], lines of
// the table, offsets in the line's text.
function selectionOf() {
  const editor = $('editor');
  const at = (offset) => {
    let line = 0;
    let start = 0;
    for (let i = editor.value.indexOf('\n'); i !== -1 && i < offset; i = editor.value.indexOf('\n', i + 1)) {
      line++;
      start = i + 1;
    }
    return [view.first + line, offset - start];
  };
  return [at(editor.selectionStart), at(editor.selectionEnd), editor.selectionDirection];
}

// The editor's offset of [line, offset], or null outside the window.
function offsetOf([line, offset]) {
  const local = line - view.first;
  if (local < 0 || local >= view.texts.length) return null;
  let at = 0;
  for (let i = 0; i < local; i++) at += view.texts[i].length + 1;
  return at + Math.min(offset, view.texts[local].length);
}

// Moves the window if the view has come near its edge.
function followView() {
  if (!sourceView || !sourceView.editing) return;
  const source = $('source');
  const first = Math.floor(source.scrollTop / ROW);
  const last = first + Math.ceil(source.clientHeight / ROW);
  const end = view.first + view.texts.length;
  if ((first - view.first < WINDOW_MARGIN && view.first > 0) ||
      (end - last < WINDOW_MARGIN && end < doc.lines.length) || last < view.first || first > end) {
    setWindow(first - WINDOW_SPARE);
  }
}

function placeCaret(line, offset) {
  const editor = $('editor');
  if (line < view.first || line >= view.first + view.texts.length) {
    setWindow(line - WINDOW_SPARE);
  }
  editor.focus({preventScroll: true});
  const at = offsetOf([line, offset]);
  if (at !== null) editor.setSelectionRange(at, at);
}

// Replaces `count` lines from `at` by `lines`; a step to undo, joined to
// the one before if both are keystrokes on one line.
function replaceLines(at, count, lines, step) {
  const removed = splice(doc.lines, at, count, lines);
  const last = edits.done[edits.done.length - 1];
  const now = performance.now();
  if (step.typing && last && last.typing && count === 1 && lines.length === 1 && last.at === at &&
      last.inserted.length === 1 && now - last.time < TYPING_JOINS && edits.undone.length === 0) {
    last.inserted = lines;
    last.after = step.after;
    last.time = now;
  } else {
    edits.done.push({at, removed, inserted: lines, before: step.before, after: step.after, typing: step.typing,
                     time: now});
  }
  edits.undone = [];
  edited();
}

// Array.prototype.splice, for any number of lines (a spread of 10^5
// arguments would overflow the stack).
function splice(array, at, count, items) {
  if (items.length < 10000) return array.splice(at, count, ...items);
  const removed = array.slice(at, at + count);
  const tail = array.slice(at + count);
  array.length = at;
  for (const item of items) array.push(item);
  for (const item of tail) array.push(item);
  return removed;
}

// The lines that replace `count` lines from `at`, of texts `texts`: each
// takes the line end of the line it replaces; a line more, the table's
// own; the last, the last replaced one's.
function typedLines(at, count, texts) {
  const old = doc.lines;
  const lines = texts.map((text, i) => ({src: -1, bytes: null, text,
                                         end: i < count - 1 ? endOfLine(old[at + i]) : doc.newEnd}));
  if (count > 0 && lines.length > 0) lines[lines.length - 1].end = endOfLine(old[at + count - 1]);
  return lines;
}

// The text typed: what changed in the window, as lines replaced.
function typed() {
  const editor = $('editor');
  const texts = editor.value.split('\n');
  const old = view.texts;
  let prefix = 0;
  while (prefix < old.length && prefix < texts.length && old[prefix] === texts[prefix]) prefix++;
  let suffix = 0;
  while (suffix < old.length - prefix && suffix < texts.length - prefix &&
         old[old.length - 1 - suffix] === texts[texts.length - 1 - suffix]) suffix++;
  const at = view.first + prefix;
  const count = old.length - prefix - suffix;
  const inserted = texts.slice(prefix, texts.length - suffix);
  view.texts = texts;
  if (count === 0 && inserted.length === 0) return;
  const lines = typedLines(at, count, inserted);
  if (count === 0 && at === doc.lines.length) {
    // lines after the last: it ends as the others now, the last new one as it did
    const previous = Object.assign(lineObject(doc.lines[at - 1]), {end: doc.newEnd});
    lines[lines.length - 1].end = NO_END;
    replaceLines(at - 1, 1, [previous, ...lines], {typing: false, before: edits.before, after: selectionOf()});
  } else if (inserted.length === 0 && at + count === doc.lines.length && at > 0) {
    // the last lines removed: the one before them ends the text
    const before = Object.assign(lineObject(doc.lines[at - 1]), {end: NO_END});
    replaceLines(at - 1, count + 1, [before], {typing: false, before: edits.before, after: selectionOf()});
  } else {
    replaceLines(at, count, lines, {typing: count === 1 && lines.length === 1, before: edits.before,
                                    after: selectionOf()});
  }
  sizeEditor();
}

// After an edit: the lines drawn again, and the text checked once typing
// pauses.
function edited() {
  edits.version++;
  sourceView.count = Math.max(doc.lines.length, sourceView.lastMark);
  sourceRows.count = sourceView.count;
  sourceRows.update(true);
  clearTimeout(edits.timer);
  edits.timer = setTimeout(checkEdited, CHECK_DELAY);
  showPending();
}

function checkEdited() {
  edits.timer = 0;
  run({bytes: documentBytes(), version: edits.version});
}

// Undoes (or redoes, `forward`) the last step, and puts the selection back.
function undo(forward = false) {
  const step = (forward ? edits.undone : edits.done).pop();
  if (!step) return;
  if (forward) {
    splice(doc.lines, step.at, step.removed.length, step.inserted);
    edits.done.push(step);
  } else {
    splice(doc.lines, step.at, step.inserted.length, step.removed);
    edits.undone.push(step);
  }
  step.typing = false;  // what is typed next is a step of its own
  const selection = forward ? step.after : step.before;
  const line = selection ? selection[0][0] : step.at;
  if (line < view.first + WINDOW_MARGIN || line >= view.first + view.texts.length - WINDOW_MARGIN) {
    setWindow(line - WINDOW_SPARE);
  } else {
    setWindow(view.first);
  }
  const editor = $('editor');
  editor.focus({preventScroll: true});
  if (selection) {
    const start = offsetOf(selection[0]);
    const end = offsetOf(selection[1]);
    if (start !== null && end !== null) editor.setSelectionRange(start, end, selection[2]);
  }
  edited();
}

// A diagnostic's fix: its range (line, byte column, byte length, which may
// run on over line ends) replaced by its replacement (bytes, or a text),
// a step to undo.
function applyFix(fix) {
  if (edits.version !== edits.checked || edits.timer !== 0) {
    showStatus('The text has changed since its check: the fix waits for the check to catch up.', true);
    return;
  }
  const first = fix.line - 1;
  if (first >= doc.lines.length) return;
  const pieces = [];
  const reach = fix.column - 1 + fix.length;
  let size = 0;
  let last = first;
  for (; last < doc.lines.length; last++) {
    const line = doc.lines[last];
    const content = bytesOfLine(line);
    pieces.push(content, LINE_ENDS[endOfLine(line)]);
    size += content.length + LINE_ENDS[endOfLine(line)].length;
    if (size >= reach || endOfLine(line) === NO_END) break;
  }
  last = Math.min(last, doc.lines.length - 1);
  if (endOfLine(doc.lines[last]) !== NO_END) {
    // and the line after the range, which the text after it joins (the
    // table's last line has no line end, so there is one)
    const line = doc.lines[++last];
    pieces.push(bytesOfLine(line), LINE_ENDS[endOfLine(line)]);
    size += bytesOfLine(line).length + LINE_ENDS[endOfLine(line)].length;
  }
  const region = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    region.set(piece, at);
    at += piece.length;
  }
  const start = Math.min(fix.column - 1, size);
  // the replacement's bytes as the check gives them, or a text's
  const replacement = typeof fix.replacement === 'string' ? encoder.encode(fix.replacement) : fix.replacement;
  const mended = new Uint8Array(size - (Math.min(reach, size) - start) + replacement.length);
  mended.set(region.subarray(0, start));
  mended.set(replacement, start);
  mended.set(region.subarray(Math.min(reach, size)), start + replacement.length);
  const lines = linesOfBytes(mended);
  if (endOfLine(doc.lines[last]) !== NO_END && lines.length > 1) lines.pop();  // the empty text after the region's end
  const before = document.activeElement === $('editor') ? selectionOf() : null;
  const caret = [[first, 0], [first, 0], 'none'];
  replaceLines(first, last - first + 1, lines, {typing: false, before: before || caret, after: caret});
  setWindow(view.first);
  showLine(fix.line);
  clearTimeout(edits.timer);
  checkEdited();
}

{
  const editor = $('editor');
  editor.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'historyUndo' || event.inputType === 'historyRedo') {
      event.preventDefault();
      undo(event.inputType === 'historyRedo');
      return;
    }
    edits.before = selectionOf();
  });
  editor.addEventListener('input', typed);
  editor.addEventListener('keydown', (event) => {
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && !event.altKey && (key === 'z' || key === 'y')) {
      event.preventDefault();
      undo(key === 'y' || event.shiftKey);
      return;
    }
    if ((event.ctrlKey || event.metaKey) && (event.key === 'Home' || event.key === 'End')) {
      event.preventDefault();
      const line = event.key === 'Home' ? 0 : doc.lines.length - 1;
      const source = $('source');
      source.scrollTop = event.key === 'Home' ? 0 : source.scrollHeight;
      placeCaret(line, event.key === 'Home' ? 0 : Infinity);
      return;
    }
    if (['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown'].includes(event.key)) {
      // the caret leaving the window's lines takes the window with it
      const [line] = selectionOf()[editor.selectionDirection === 'backward' ? 0 : 1];
      const end = view.first + view.texts.length;
      if ((line - view.first < WINDOW_MARGIN && view.first > 0) ||
          (end - line < WINDOW_MARGIN && end < doc.lines.length)) {
        setWindow(line - WINDOW_SPARE);
      }
    }
  });
  // An edit that made the editor scroll inside itself (a line longer than
  // its width): it is made to fit again, the view scrolling instead.
  editor.addEventListener('scroll', () => {
    if (editor.scrollTop !== 0 || editor.scrollLeft !== 0) sizeEditor();
  });
  $('source').addEventListener('scroll', followView);
}

// --- Downloads: the bytes as the programs write them, untouched. The
// views the page does not show are made when they are first saved.

function setSaves(saved) {
  state.saved = saved;
  for (const format of ['source', 'dat', 'ini', 'csv', 'json']) $('save-' + format).disabled = !saved[format];
}

function prepareSaves() {
  const result = state.result;
  const base = stem(result.name);
  const saved = {};
  let records = null;
  if (result.mode === 'table') {
    records = result.compile.records;
    saved.dat = {name: result.recordsName, bytes: records};
    // The table as edited, made when saved.
    saved.source = {name: result.name, edited: true};
    $('save-source').textContent = result.name;
    $('save-source').setAttribute('aria-label', 'Save ' + result.name + ', the table as edited');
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
  if (wanted.edited) {
    wanted.bytes = documentBytes();
  } else if (!wanted.bytes) {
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

for (const format of ['source', 'dat', 'ini', 'csv', 'json']) {
  $('save-' + format).addEventListener('click', () => save(format));
}
$('file').addEventListener('change', () => {
  const file = $('file').files[0];
  if (file) openFile(file);
});
// Another program reads the table as edited.
$('program').addEventListener('change', () => {
  const table = state.result && state.result.mode === 'table' && $('mode').value === 'table';
  run(table && edits.version > 0 ? {bytes: documentBytes(), version: edits.version} : null);
});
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
