#include "common/report/report.h"

#include <gtest/gtest.h>

#include "common/report/exceptions.h"

using namespace tabs;

namespace {

// FormatReport writes into a kReportCapacity buffer and returns the length used, so the buffer
// must fit the longest report, caption included.
std::string Format(const Exception& exception, std::string_view module, std::uintptr_t offset) {
  char out[kReportCapacity];
  return std::string(out, FormatReport(exception, module, offset, out));
}

// The offset is printed as eight uppercase hex digits: 0x12A4C becomes "00012A4C".
TEST(FormatReportTest, ShowsCaptionClassModuleAddressAndMessage) {
  EXPECT_EQ(Format(EConvertError("'$0G' ist kein gültiger Integerwert", nullptr), "waretab",
                   0x12A4C),
            "Anwendungsfehler\n"
            "Exception EConvertError in Modul waretab bei 00012A4C.\n"
            "'$0G' ist kein gültiger Integerwert.\n");
  // For an EInOutError the message comes from its code, here 5, not from any text passed in.
  EXPECT_EQ(Format(EInOutError(5, nullptr), "reltab", 0xDEADBEEF),
            "Anwendungsfehler\n"
            "Exception EInOutError in Modul reltab bei DEADBEEF.\n"
            "Dateizugriff verweigert.\n");
}

TEST(FormatReportTest, AddsAFullStopOnlyWhereOneIsMissing) {
  EXPECT_EQ(Format(EConvertError("ends.", nullptr), "m", 0),
            "Anwendungsfehler\nException EConvertError in Modul m bei 00000000.\nends.\n");
  // An empty message gets no full stop and leaves an empty last line.
  EXPECT_EQ(Format(EConvertError("", nullptr), "m", 0),
            "Anwendungsfehler\nException EConvertError in Modul m bei 00000000.\n\n");
}

// The 1023-byte limit applies to the text after the caption line, that is the class line and the
// message together, before the closing line end.
TEST(FormatReportTest, CutsTheTextAfter1023Bytes) {
  const std::string head = "Exception EConvertError in Modul waretab bei 00000010.\n";
  const std::string message = "'" + std::string(2000, '7') + "' ist kein gültiger Integerwert";
  const std::string report = Format(EConvertError(message, nullptr), "waretab", 0x10);
  EXPECT_EQ(report, "Anwendungsfehler\n" + (head + message).substr(0, 1023) + "\n");

  // A text of exactly 1023 bytes, its full stop included, is not cut.
  const std::string exact(1023 - head.size() - 1, 'm');
  EXPECT_EQ(Format(EConvertError(exact, nullptr), "waretab", 0x10),
            "Anwendungsfehler\n" + head + exact + ".\n");
}

}  // namespace
