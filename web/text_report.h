// The check's text report, as --check writes it on standard error, made
// from a check's result (tabcompilers::Check) and the text it checked,
// so that the page checks a table once for both its diagnostics and its
// report. The library makes the same report only by checking again
// (tabcompilers::CheckReport); this one must give the same bytes.
#pragma once

#include <tabcompilers/core.h>

#include <string>
#include <string_view>

namespace tabs_web {

// The report of `result`, the check of `text`, the input named `file_name`,
// with the source line and a caret under each diagnostic.
std::string TextReport(const tabcompilers::CheckResult& result, std::string_view text, std::string_view file_name);

}  // namespace tabs_web
