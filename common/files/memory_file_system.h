// A file system in memory for one conversion: one input file, whose bytes
// it lends as the input's mapping (so that the reader keeps no copy of
// them) and hands out through Read, and one output file, whose bytes it
// either keeps, or compares, as they are written, with those the output
// should get, keeping none of them. Any other path does not exist. The
// conversion runs over it exactly as over real files.
#pragma once

#include <string>
#include <string_view>

#include "common/files/file_system.h"

namespace tabs {

class MemoryFileSystem final : public FileSystem {
 public:
  // Compares the output with `expected_output`. `input` and
  // `expected_output` must outlive the file system.
  MemoryFileSystem(std::string input_path, std::string_view input, std::string output_path,
                   std::string_view expected_output);
  // Keeps the output in `output`, as the file would hold it. `input` and
  // `output` must outlive the file system.
  MemoryFileSystem(std::string input_path, std::string_view input, std::string output_path, std::string& output);

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Close(int fd) override;
  int FileStatus(int fd, struct stat* status) override;
  // Paths are not looked up but opened: ENOENT, as for a file not made yet.
  int PathStatus(const char* path, struct stat* status) override;
  int Rename(const char* from, const char* to) override;  // EROFS
  int Remove(const char* path) override;                  // EROFS
  // The input's own bytes, lent: ENODEV for the output or a size past them.
  void* MapFile(int fd, std::size_t size) override;
  bool LendsMappedFiles() const override { return true; }

  // How many bytes were written to the output since it was last created,
  // and how many of them, from the first on, are the expected ones.
  std::size_t OutputSize() const { return output_size_; }
  std::size_t MatchingSize() const { return matching_size_; }

 private:
  std::string input_path_;
  std::string_view input_;
  std::size_t read_position_ = 0;
  std::string output_path_;
  std::string_view expected_output_;
  std::string* kept_output_ = nullptr;
  std::size_t output_size_ = 0;
  std::size_t matching_size_ = 0;
};

}  // namespace tabs
