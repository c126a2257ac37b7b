// Failed system calls report the system error code of the same meaning, so
// that the I/O error table's messages apply ("Dateizugriff verweigert" for a
// denied access, "E/A-Fehler 112" for a full disk).
#pragma once

namespace tabs {

// The I/O error code for a failed call's errno.
int SystemErrorCode(int error_number);

// I/O error code of a write that the system accepted only in part.
inline constexpr int kPartialWriteCode = 101;

}  // namespace tabs
