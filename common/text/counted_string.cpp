/*
 * Copies count raw bytes; the two buffers must not overlap, as memcpy requires.
 */
#include "common/text/counted_string.h"

#include <cstring>

void CopyChars(char* to, const char* from, std::size_t count) { std::memcpy(to, from, count); }
