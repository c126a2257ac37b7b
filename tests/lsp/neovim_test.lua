-- tabcompilers-lsp in Neovim (0.7 and later), through Neovim's own client,
-- started by the configuration docs/editors.md shows (neovim_test.py takes
-- it from there): the diagnostics of an item list are those of
-- `waretab --check --diagnostics-format=json`, a hover shows the record
-- waretab writes, a quick fix mends what it says, and the diagnostics
-- follow the edits Neovim sends as incremental changes.
--
--   nvim --headless -u NONE -i NONE --noplugin -S neovim_test.lua
--
-- with CONFIG (the configuration's file), TABLE (an items.txt to open) and
-- WARETAB in the environment, the server on PATH. Exits with 1 and says
-- why on failure.

local function fail(message)
  io.stderr:write("neovim_test: " .. message .. "\n")
  vim.cmd("cquit 1")
end

local waretab = os.getenv("WARETAB")
local table_path = os.getenv("TABLE")

-- The diagnostics of `waretab --check` on the buffer's text, in the form
-- of vim.diagnostic.get (0-based line, byte columns).
local function program_diagnostics(buf)
  local copy = vim.fn.fnamemodify(table_path, ":h") .. "/check/items.txt"
  vim.fn.mkdir(vim.fn.fnamemodify(copy, ":h"), "p")
  vim.fn.writefile(vim.api.nvim_buf_get_lines(buf, 0, -1, true), copy, "b")
  local output = vim.fn.system({ waretab, "--check", "--diagnostics-format=json", copy })
  local found = {}
  for _, d in ipairs(vim.fn.json_decode(output).diagnostics) do
    table.insert(found, string.format("%d:%d-%d %s %s %s", d.line - 1, d.column - 1,
      d.column - 1 + d.length, d.severity, d.name, d.message))
  end
  table.sort(found)
  return found
end

local severities = { [vim.diagnostic.severity.ERROR] = "error", [vim.diagnostic.severity.WARN] = "warning" }

local function shown_diagnostics(buf)
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    table.insert(found, string.format("%d:%d-%d %s %s %s", d.lnum, d.col, d.end_col,
      severities[d.severity] or tostring(d.severity), tostring(d.code), d.message))
    if d.source ~= "waretab" then
      fail("a diagnostic's source is " .. tostring(d.source))
    end
  end
  table.sort(found)
  return found
end

-- Waits until Neovim shows what the program finds on the buffer's text.
local function expect_agreement(buf, what)
  local expected = table.concat(program_diagnostics(buf), "\n")
  local shown
  local agreed = vim.wait(10000, function()
    shown = table.concat(shown_diagnostics(buf), "\n")
    return shown == expected
  end, 20)
  if not agreed then
    fail(what .. ": the diagnostics shown are\n" .. shown .. "\nwaretab --check finds\n" .. expected)
  end
  return expected
end

local function client_of(buf)
  for _, client in pairs(vim.lsp.buf_get_clients(buf)) do
    return client
  end
end

-- The bytes of the hex rows of a hover's code blocks, as "01 02 ..." text:
-- a block whose every row is an offset and bytes.
local function hover_hex(result)
  local value = result and result.contents and (result.contents.value or result.contents) or ""
  if type(value) ~= "string" then
    return ""
  end
  local bytes, block, inside = {}, {}, false
  for line in (value .. "\n"):gmatch("(.-)\n") do
    if line:match("^```") then
      if inside then
        local all_hex = #block > 0
        for _, row in ipairs(block) do
          all_hex = all_hex and row:match("^%s*%x+:?%s+%x%x") ~= nil
        end
        for _, row in ipairs(all_hex and block or {}) do
          local first = true
          for token in row:gmatch("%S+") do
            if first then
              first = false
            elseif token:match("^%x%x$") then
              table.insert(bytes, token:lower())
            else
              break
            end
          end
        end
        block = {}
      end
      inside = not inside
    elseif inside and line:match("%S") then
      table.insert(block, line)
    end
  end
  return table.concat(bytes, " ")
end

local function record_hex(index)
  local folder = vim.fn.fnamemodify(table_path, ":h") .. "/check"
  vim.fn.system({ "sh", "-c", "cd '" .. folder .. "' && '" .. waretab .. "'" })
  local data = io.open(folder .. "/items.dat", "rb"):read("*a")
  local bytes = {}
  for i = index * 66 + 1, index * 66 + 66 do
    table.insert(bytes, string.format("%02x", data:byte(i)))
  end
  return table.concat(bytes, " ")
end

local function line_of(buf, pattern)
  for i, line in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, true)) do
    if line:find(pattern, 1, true) then
      return i - 1, line
    end
  end
  fail("no line holds " .. pattern)
end

local function run()
  dofile(os.getenv("CONFIG"))
  vim.cmd("edit " .. vim.fn.fnameescape(table_path))
  local buf = vim.api.nvim_get_current_buf()
  if not vim.wait(10000, function()
    local client = client_of(buf)
    return client ~= nil and client.initialized
  end, 20) then
    return fail("no client attached to " .. table_path)
  end
  local client = client_of(buf)
  io.stdout:write("neovim_test: position encoding " .. tostring(client.offset_encoding) .. "\n")

  -- The diagnostics of the opened file.
  local found = expect_agreement(buf, "after opening")
  if found == "" then
    return fail("the table gives no diagnostics")
  end

  -- The quick fix of the flag value, applied as Neovim applies one.
  local flag_line = line_of(buf, "0A02=")
  local at_line = vim.lsp.diagnostic.get_line_diagnostics(buf, flag_line)
  local params = vim.lsp.util.make_range_params()
  params.range = at_line[1].range
  params.context = { diagnostics = at_line }
  local answers = vim.lsp.buf_request_sync(buf, "textDocument/codeAction", params, 5000)
  local action
  for _, answer in pairs(answers or {}) do
    for _, candidate in ipairs(answer.result or {}) do
      if candidate.kind == "quickfix" and candidate.edit then
        action = action or candidate
      end
    end
  end
  if not action then
    return fail("no quick fix for " .. vim.inspect(at_line))
  end
  vim.lsp.util.apply_workspace_edit(action.edit, client.offset_encoding)
  expect_agreement(buf, "after the quick fix '" .. action.title .. "'")
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    if d.code == "flag-value" then
      return fail("the quick fix left the flag value")
    end
  end

  -- An edit that mends the hex digits: Neovim sends it as an incremental
  -- change.
  local bad_line, text = line_of(buf, "01020X0405")
  local column = text:find("0X", 1, true) - 1
  vim.api.nvim_buf_set_text(buf, bad_line, column, bad_line, column + 2, { "0F" })
  expect_agreement(buf, "after mending the value")

  -- The hover of an entry: its record as waretab writes it.
  local entry_line = line_of(buf, "0A01=")
  vim.api.nvim_win_set_cursor(0, { entry_line + 1, 0 })
  local hovers = vim.lsp.buf_request_sync(buf, "textDocument/hover",
    vim.lsp.util.make_position_params(), 5000)
  local hover
  for _, answer in pairs(hovers or {}) do
    hover = hover or answer.result
  end
  local expected_hex = record_hex(1)
  if hover_hex(hover) ~= expected_hex then
    return fail("the hover of line " .. entry_line .. " shows\n" .. vim.inspect(hover)
      .. "\nwaretab writes\n" .. expected_hex)
  end

  -- Lines added and removed: a repeated key, then none again.
  vim.api.nvim_buf_set_text(buf, entry_line + 1, 0, entry_line + 1, 0, { "0A01=Zweite 😀,0102030405", "" })
  local repeated = expect_agreement(buf, "after adding a repeated key")
  if not repeated:find("repeated-key", 1, true) then
    return fail("no repeated key after adding one:\n" .. repeated)
  end
  vim.api.nvim_buf_set_text(buf, entry_line + 1, 0, entry_line + 2, 0, { "" })
  expect_agreement(buf, "after removing it")

  io.stdout:write("neovim_test: ok\n")
  vim.cmd("qall!")
end

local ok, problem = xpcall(run, debug.traceback)
if not ok then
  fail(tostring(problem))
end
