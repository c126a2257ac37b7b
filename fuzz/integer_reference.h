// A second, deliberately plain formulation of the integer text grammar
// (common/parse_integer.h), for the fuzz targets to compare against. It
// never does arithmetic on a number that could overflow: digits are
// compared as strings against the limits, and only then converted.
#pragma once

#include <cstdint>
#include <optional>

#include "common/text/text.h"

using namespace tabs;

std::optional<std::int32_t> ReferenceInteger(Text text);
