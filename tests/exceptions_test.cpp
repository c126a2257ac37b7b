#include "common/report/exceptions.h"

#include <gtest/gtest.h>

#include <utility>

using namespace tabs;

namespace {

TEST(InOutErrorTest, MessagesFollowTheIoErrorTable) {
  const std::pair<int, const char*> cases[] = {
      {2, "Datei nicht gefunden"},
      {3, "Ungültiger Dateiname"},
      {4, "Zu viele geöffnete Dateien"},
      {5, "Dateizugriff verweigert"},
      {100, "Versuch hinter dem Dateiende zu lesen"},
      {101, "Zu wenig Speicherplatz"},
      {106, "Ungültige numerische Eingabe"},
      {112, "E/A-Fehler 112"},
      {1117, "E/A-Fehler 1117"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(EInOutError(code, nullptr).Message(), message);
  }
}

}  // namespace
