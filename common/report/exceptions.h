// The exceptions that end a run, the system error codes they carry, and the
// exception being handled. Each records the address of the code that raised
// it, which the report shows counted from the program's load address.
//
// Raise them through the Raise* functions below: they are kept out of line
// so that their return address is the raising code's own.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace tabs {

class Exception : public std::exception {
 public:
  const char* ClassName() const noexcept { return class_name_; }
  std::string_view Message() const noexcept {
    return fixed_message_ != nullptr ? std::string_view(fixed_message_) : std::string_view(message_);
  }
  const void* Address() const noexcept { return address_; }
  const char* what() const noexcept override {
    return fixed_message_ != nullptr ? fixed_message_ : message_.c_str();
  }

 protected:
  Exception(const char* class_name, std::string message, const void* address)
      : class_name_(class_name), message_(std::move(message)), address_(address) {}
  // For messages that must be available without allocating.
  Exception(const char* class_name, const char* fixed_message, const void* address) noexcept
      : class_name_(class_name), fixed_message_(fixed_message), address_(address) {}

 private:
  const char* class_name_;
  std::string message_;
  const char* fixed_message_ = nullptr;
  const void* address_;
};

// A failed file operation, carrying its I/O error code; the message comes
// from the I/O error table. One raised for a failed system call also keeps
// the call's errno, for the English messages of the modes beside the run.
class EInOutError : public Exception {
 public:
  EInOutError(int code, const void* address, int error_number = 0);
  int Code() const noexcept { return code_; }
  // The failed call's errno, or 0 where the code is the record file's own.
  int ErrorNumber() const noexcept { return error_number_; }

 private:
  int code_;
  int error_number_;
};

class EConvertError : public Exception {
 public:
  EConvertError(std::string message, const void* address)
      : Exception("EConvertError", std::move(message), address) {}
};

// Built without allocating, so that running out of memory can be reported.
class EOutOfMemory : public Exception {
 public:
  explicit EOutOfMemory(const void* address) noexcept
      : Exception("EOutOfMemory", "Zu wenig Arbeitsspeicher", address) {}
};

// Any other exception that reaches the report: its class name and message
// as far as they are known.
class EForeign : public Exception {
 public:
  EForeign(const char* class_name, std::string message, const void* address)
      : Exception(class_name, std::move(message), address) {}
};

// The message of the I/O error table for `code`.
std::string InOutErrorMessage(int code);

[[noreturn]] void RaiseInOutError(int code);
// EInOutError for a system call that failed with `error_number`: the I/O
// error code of the same meaning (SystemErrorCode, below), and the errno
// kept.
[[noreturn]] void RaiseSystemError(int error_number);
[[noreturn]] void RaiseConvertError(std::string message);
[[noreturn]] void RaiseOutOfMemory();

// Failed system calls report the system error code of the same meaning, so
// that the I/O error table's messages apply ("Dateizugriff verweigert" for a
// denied access, "E/A-Fehler 112" for a full disk).

// The I/O error code for a failed call's errno.
int SystemErrorCode(int error_number);

// I/O error code of a write that the system accepted only in part.
inline constexpr int kPartialWriteCode = 101;

// The exception being handled, as the report tells it: one of ours as it
// is, memory running out as EOutOfMemory, and any other as EForeign with
// its class name and message. The plain run reports it so
// (common/cli/program_main.h), and the library hands it back so (core/).

// The readable name of the exception being handled, or "Exception" when
// the runtime does not say.
std::string CurrentExceptionClass();

// An address in the code that handles an exception of no class of ours,
// which its report names as where it was raised.
const void* HandlerAddress();

// Called while an exception is handled: calls `use` with it as an
// Exception (see above). Allocates nothing for memory running out or for
// one of ours.
template <typename Use>
void UseCurrentException(Use&& use) {
  try {
    throw;
  } catch (const Exception& exception) {
    use(exception);
  } catch (const std::bad_alloc&) {
    use(EOutOfMemory(HandlerAddress()));
  } catch (const std::exception& exception) {
    use(EForeign(CurrentExceptionClass().c_str(), exception.what(), HandlerAddress()));
  } catch (...) {
    use(EForeign(CurrentExceptionClass().c_str(), "", HandlerAddress()));
  }
}

}  // namespace tabs
