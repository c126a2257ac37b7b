// The input of the check and of the decompiler: opened once, read whole,
// and kept open while the run uses it, so that a run that found fault with
// what it read can ask whether another process cut the file short under
// it. A cut that ends inside the last page of a mapped file raises no bus
// error (mapping_faults.h): the rest of that page reads as zeros.
#pragma once

#include <string>

#include "common/files/file_system.h"
#include "common/files/read_file.h"
#include "common/text/text.h"

namespace tabs {

class WholeInput {
 public:
  // What a missing file is: an error (there is nothing to read), or an
  // empty input, as the plain run reads a missing default input.
  enum class Missing { kError, kEmpty };

  // Reads `path` ("-": standard input, through `file_system`, which must
  // outlive this). A directory is an error. Raises EInOutError with the
  // failed call's errno, or EOutOfMemory.
  WholeInput(FileSystem& file_system, const std::string& path, Missing missing = Missing::kError);
  ~WholeInput();
  WholeInput(const WholeInput&) = delete;
  WholeInput& operator=(const WholeInput&) = delete;

  Text AsText() const { return contents_.AsText(); }
  // True when the file was missing and read as empty.
  bool WasMissing() const { return missing_; }
  // True when the file is now shorter than what was read: another process
  // cut it short while the run read it, so what was read is not the file.
  bool CutShort() const;

 private:
  FileSystem& file_system_;
  int fd_ = -1;
  bool missing_ = false;
  FileContents contents_;
};

}  // namespace tabs
