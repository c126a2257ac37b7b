// File names and arguments in messages, quoted as GNU tools quote them, so
// that a name holding a blank, a quote or a control character still makes a
// message of one line that a shell user can paste back:
//
//   items.txt          (nothing to quote)
//   'my items.txt'
//   "it's.txt"
//   'a'$'\n''b.txt'    (a line feed between a and b)
#pragma once

#include <string>
#include <string_view>

// `name` as it is when it has nothing a shell would take apart, else quoted.
std::string QuoteName(std::string_view name);

// `text` always in quotes, for what a message quotes whatever it holds
// (an option, an operand).
std::string QuoteAlways(std::string_view text);
