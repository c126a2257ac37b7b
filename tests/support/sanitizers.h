// Whether the tests were built with AddressSanitizer or ThreadSanitizer,
// which change how a process under some limits or signals behaves: both
// reserve far more address space than any limit a test sets.
#pragma once

// GCC says so by a macro, clang by __has_feature.
#if defined(__has_feature)
#define TABS_HAS_FEATURE(feature) __has_feature(feature)
#else
#define TABS_HAS_FEATURE(feature) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || TABS_HAS_FEATURE(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__) || TABS_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

// A process under an address-space limit cannot start.
inline constexpr bool kSanitizerWithoutAddressLimit = kUnderAddressSanitizer || kUnderThreadSanitizer;
