#include "common/report/exceptions.h"

#include "common/report/error_codes.h"
#include "common/report/runtime_support.h"

namespace tabs {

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
    default: return "E/A-Fehler " + std::to_string(code);
  }
}

// TABS_RETURN_ADDRESS() is the instruction after the call in the
// raising function; noinline keeps it that way.
[[gnu::noinline]] void RaiseInOutError(int code) {
  throw EInOutError(code, TABS_RETURN_ADDRESS());
}

[[gnu::noinline]] void RaiseSystemError(int error_number) {
  throw EInOutError(SystemErrorCode(error_number), TABS_RETURN_ADDRESS(), error_number);
}

[[gnu::noinline]] void RaiseConvertError(std::string message) {
  throw EConvertError(std::move(message), TABS_RETURN_ADDRESS());
}

[[gnu::noinline]] void RaiseOutOfMemory() {
  throw EOutOfMemory(TABS_RETURN_ADDRESS());
}

}  // namespace tabs
