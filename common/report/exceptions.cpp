/*
 * Builds and throws the report's exceptions, and maps errno values to I/O error codes. Each Raise*
 * function captures its own return address, so the exception records the caller's code. An
 * EInOutError takes its message from the table entry for its code when it is built. A foreign
 * exception being handled is named by its demangled type.
 */
#include "common/report/exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "common/report/runtime_support.h"

namespace tabs {

// The message is looked up once, at construction, so reading it later needs no table lookup.
EInOutError::EInOutError(int code, const void* address, int error_number)
    : Exception("EInOutError", InOutErrorMessage(code), address), code_(code), error_number_(error_number) {}

std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2: return "Datei nicht gefunden";
    case 3: return "Ungültiger Dateiname";
    case 4: return "Zu viele geöffnete Dateien";
    case 5: return "Dateizugriff verweigert";
    case 100: return "Versuch hinter dem Dateiende zu lesen";
    case 101: return "Zu wenig Speicherplatz";
    case 106: return "Ungültige numerische Eingabe";
    // Codes without a table entry, such as 112 or 1117 from SystemErrorCode, are shown by number,
    // for example "E/A-Fehler 112".
    default: return "E/A-Fehler " + std::to_string(code);
  }
}

// TABS_RETURN_ADDRESS() is the instruction after the call in the
// raising function; noinline keeps it that way.
[[gnu::noinline]] void RaiseInOutError(int code) {
  throw EInOutError(code, TABS_RETURN_ADDRESS());
}

[[gnu::noinline]] void RaiseSystemError(int error_number) {
  // ENOENT, for example, gives code 2, "Datei nicht gefunden", and ErrorNumber() still returns
  // ENOENT.
  throw EInOutError(SystemErrorCode(error_number), TABS_RETURN_ADDRESS(), error_number);
}

[[gnu::noinline]] void RaiseConvertError(std::string message) {
  throw EConvertError(std::move(message), TABS_RETURN_ADDRESS());
}

[[gnu::noinline]] void RaiseOutOfMemory() {
  throw EOutOfMemory(TABS_RETURN_ADDRESS());
}

int SystemErrorCode(int error_number) {
  switch (error_number) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EBUSY:
    case ETXTBSY: return 32;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case ENOSPC:
    case EDQUOT: return 112;
    case ENAMETOOLONG: return 206;
    case EFBIG: return 223;
    case ELOOP: return 1921;
    default: return 1117;  // EIO and everything without a closer meaning
  }
}

std::string CurrentExceptionClass() {
  const std::type_info* type = CurrentExceptionType();
  // The type is null when the runtime gives none (the WebAssembly build), and the class is then
  // reported as "Exception".
  if (type == nullptr) return "Exception";
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  // A status other than 0 means demangling failed, and the mangled name is used instead. The
  // unique_ptr frees the malloc'd buffer in either case.
  return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type->name());
}

// Kept out of line, so that its return address is its caller's code.
[[gnu::noinline]] const void* HandlerAddress() { return TABS_RETURN_ADDRESS(); }

}  // namespace tabs
