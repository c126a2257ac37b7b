// A file system in memory for one conversion: one input file, whose bytes
// it hands out through Read (it maps nothing, so the reader reads them), and
// one output file, which collects what is written to it. Any other path
// does not exist. The conversion runs over it exactly as over real files.
#pragma once

#include <string>
#include <string_view>

#include "common/files/file_system.h"

class MemoryFileSystem final : public FileSystem {
 public:
  // `input` must outlive the file system. `expected_output_size` only
  // reserves room for the output.
  MemoryFileSystem(std::string input_path, std::string_view input, std::string output_path,
                   std::size_t expected_output_size = 0);

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Close(int fd) override;
  int FileStatus(int fd, struct stat* status) override;
  void* MapFile(int fd, std::size_t size) override;

  // What was written to the output file since it was last created.
  const std::string& Output() const { return output_; }

 private:
  std::string input_path_;
  std::string_view input_;
  std::size_t read_position_ = 0;
  std::string output_path_;
  std::string output_;
};
