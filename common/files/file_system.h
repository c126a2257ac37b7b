// The few system calls the programs make, behind one narrow interface so
// that tests can substitute failures a real disk rarely produces (an
// interrupted write, a failing close or read, a file that cannot be mapped,
// a file cut short once mapped).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace tabs {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Each behaves as the POSIX call of the same name: -1 and errno on failure.
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  virtual int Close(int fd) = 0;
  virtual int FileStatus(int fd, struct stat* status) = 0;
  // stat(2): what `path` names, links followed.
  virtual int PathStatus(const char* path, struct stat* status) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Remove(const char* path) = 0;  // unlink(2)
  // The first `size` bytes of the file mapped private and read-only, its
  // pages filled in up front: mmap's result, MAP_FAILED and errno on failure.
  virtual void* MapFile(int fd, std::size_t size) = 0;
  // True when what MapFile returns is memory the file system keeps (a file
  // it holds in memory already): the caller reads it while the file system
  // lives, and neither unmaps nor watches it. False for a real mapping.
  virtual bool LendsMappedFiles() const { return false; }
};

// The operating system itself.
FileSystem& RealFileSystem();

// A file system that passes every call to another one: the base of those
// that change what a few calls do and leave the rest alone.

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  int Open(const char* path, int flags, mode_t mode) override { return inner_.Open(path, flags, mode); }
  ssize_t Read(int fd, void* buffer, std::size_t size) override { return inner_.Read(fd, buffer, size); }
  ssize_t Write(int fd, const void* data, std::size_t size) override { return inner_.Write(fd, data, size); }
  int Close(int fd) override { return inner_.Close(fd); }
  int FileStatus(int fd, struct stat* status) override { return inner_.FileStatus(fd, status); }
  int PathStatus(const char* path, struct stat* status) override { return inner_.PathStatus(path, status); }
  int Rename(const char* from, const char* to) override { return inner_.Rename(from, to); }
  int Remove(const char* path) override { return inner_.Remove(path); }
  void* MapFile(int fd, std::size_t size) override { return inner_.MapFile(fd, size); }
  bool LendsMappedFiles() const override { return inner_.LendsMappedFiles(); }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

// A file opened before the run that reads it, so that it is opened once:
// the input named on the command line is opened before the output is
// created, and the conversion's own open of it then gets that descriptor.

class PreopenedFile final : public ForwardingFileSystem {
 public:
  // Takes `fd`, open for reading on `path`; closes it unless it was handed out.
  PreopenedFile(FileSystem& inner, std::string path, int fd)
      : ForwardingFileSystem(inner), path_(std::move(path)), fd_(fd) {}
  ~PreopenedFile() override;
  PreopenedFile(const PreopenedFile&) = delete;
  PreopenedFile& operator=(const PreopenedFile&) = delete;

  // The first open of `path` for reading gets the descriptor; any other
  // open goes on to the inner file system.
  int Open(const char* path, int flags, mode_t mode) override;

 private:
  std::string path_;
  int fd_;
};

// Opens `path` for reading through `file_system` and makes sure it is a file
// that can be read whole: a directory fails with EISDIR. The descriptor, or
// -1 with errno set.
int OpenForReading(FileSystem& file_system, const std::string& path);

// The path "-" as the process's standard streams, so that a conversion
// reads standard input or writes standard output without knowing it.

inline constexpr std::string_view kStandardStreamPath = "-";

// How messages name a path of a run, "-" among them: "standard input" and
// "standard output" for "-", else the path, quoted where it must be
// (QuoteName in quote.h).
std::string InputName(std::string_view path);
std::string OutputName(std::string_view path);

// How the text form of --check names the input in its "FILE:LINE:COL:"
// lines and its summary: "standard input" for "-", else the path as gcc
// names a file (LocationName in quote.h).
std::string LocationInputName(std::string_view path);

// Passes every call to `inner`, except that opening "-" gives a copy of
// standard input when opened for reading only, else a copy of standard
// output (never truncated: the shell's redirection decides that). Closing
// the copy leaves the stream itself open.
//
// Standard input is read from where it stands: a regular file that the
// caller has partly read already is read to its end rather than mapped
// from its start.
class StandardStreams final : public ForwardingFileSystem {
 public:
  explicit StandardStreams(FileSystem& inner) : ForwardingFileSystem(inner) {}

  int Open(const char* path, int flags, mode_t mode) override;
  int Close(int fd) override;
  void* MapFile(int fd, std::size_t size) override;

 private:
  int input_copy_ = -1;  // the open copy of standard input, or -1
};

}  // namespace tabs
