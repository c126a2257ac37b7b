#include "common/report/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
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

TEST(ErrorCodesTest, TranslateErrnoToTheSystemCodeOfTheSameMeaning) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3},   {EMFILE, 4},   {ENFILE, 4},        {EACCES, 5},
      {EPERM, 5},    {EROFS, 5},     {EISDIR, 5},   {EBADF, 6},         {ENOMEM, 8},
      {EBUSY, 32},   {ETXTBSY, 32},  {EEXIST, 80},  {EINVAL, 87},       {ENOSPC, 112},
      {EDQUOT, 112}, {EFBIG, 223},   {ELOOP, 1921}, {ENAMETOOLONG, 206}, {EIO, 1117},
      {EXDEV, 1117},
  };
  for (const auto& [error_number, code] : cases) {
    EXPECT_EQ(SystemErrorCode(error_number), code) << error_number;
  }
}

}  // namespace
