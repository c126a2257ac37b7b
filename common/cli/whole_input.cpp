#include "common/cli/whole_input.h"

#include <cerrno>

#include "common/files/preopened_file.h"
#include "common/report/exceptions.h"

FileContents ReadWholeInput(FileSystem& file_system, const std::string& path) {
  const int fd = OpenForReading(file_system, path);
  if (fd < 0) RaiseSystemError(errno);
  PreopenedFile input(file_system, path, fd);
  std::optional<FileContents> contents = ReadWholeFile(input, path.c_str());
  if (!contents) RaiseSystemError(ENOENT);  // the open was its own: not reached
  return std::move(*contents);
}
