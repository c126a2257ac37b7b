/*
 * Keeps each file as a std::string in files_, and each open descriptor in open_ as a pointer to
 * that string with a position and access flags. Failures are reported as POSIX calls report them:
 * -1 with errno set. std::map nodes keep their address across inserts and erases of other keys, so
 * a descriptor's pointer holds while its file's node stays in the map. Descriptor numbers only
 * grow.
 */
#include "fuzz/memory_files.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Sets errno and returns -1.
int Fail(int error_number) {
  errno = error_number;
  return -1;
}

}  // namespace

void MemoryFiles::Put(const std::string& path, std::string_view bytes) {
  files_[path].assign(bytes.data(), bytes.size());
}

std::optional<std::string_view> MemoryFiles::Get(const std::string& path) const {
  const auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return std::string_view(found->second);
}

void MemoryFiles::Clear() {
  files_.clear();
  open_.clear();
}

MemoryFiles::Descriptor* MemoryFiles::Find(int fd) {
  const auto found = open_.find(fd);
  return found == open_.end() ? nullptr : &found->second;
}

int MemoryFiles::Open(const char* path, int flags, mode_t /*mode*/) {
  auto found = files_.find(std::string_view(path));
  if (found == files_.end()) {
    // A missing path is created empty only when O_CREAT is given.
    if ((flags & O_CREAT) == 0) return Fail(ENOENT);
    found = files_.emplace(path, std::string()).first;
  }
  const int access = flags & O_ACCMODE;
  // O_TRUNC empties the file only for a writing open; a read-only open leaves it as it is.
  if ((flags & O_TRUNC) != 0 && access != O_RDONLY) found->second.clear();
  const int fd = next_fd_++;
  // The position starts at 0. The file is readable unless opened write-only and writable unless
  // read-only, so O_RDWR gives both.
  open_[fd] = {&found->second, 0, access != O_WRONLY, access != O_RDONLY};
  return fd;
}

ssize_t MemoryFiles::Read(int fd, void* buffer, std::size_t size) {
  Descriptor* const open = Find(fd);
  if (open == nullptr || !open->readable) return Fail(EBADF);
  const std::string& file = *open->file;
  // Reading at or past the end gives 0 bytes, as at end of file.
  const std::size_t count = open->position < file.size() ? std::min(size, file.size() - open->position) : 0;
  if (count > 0) std::memcpy(buffer, file.data() + open->position, count);
  open->position += count;
  return static_cast<ssize_t>(count);
}

ssize_t MemoryFiles::Write(int fd, const void* data, std::size_t size) {
  Descriptor* const open = Find(fd);
  if (open == nullptr || !open->writable) return Fail(EBADF);
  std::string& file = *open->file;
  // Writing past the end grows the file with zero bytes in any gap: writing 3 bytes at position 10
  // of a 4-byte file leaves it 13 bytes long.
  if (file.size() < open->position + size) file.resize(open->position + size);
  if (size > 0) std::memcpy(file.data() + open->position, data, size);
  open->position += size;
  return static_cast<ssize_t>(size);
}

// erase returns the number removed, so an unknown or already closed descriptor fails with EBADF.
int MemoryFiles::Close(int fd) { return open_.erase(fd) == 1 ? 0 : Fail(EBADF); }

int MemoryFiles::FileStatus(int fd, struct stat* status) {
  const Descriptor* const open = Find(fd);
  if (open == nullptr) return Fail(EBADF);
  *status = {};
  // Every file reports as a regular file of mode 0644 with its current length; every other field
  // is zero.
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(open->file->size());
  return 0;
}

int MemoryFiles::PathStatus(const char* path, struct stat* status) {
  const auto file = files_.find(std::string_view(path));
  if (file == files_.end()) return Fail(ENOENT);
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(file->second.size());
  return 0;
}

int MemoryFiles::Rename(const char* from, const char* to) {
  const auto file = files_.find(std::string_view(from));
  if (file == files_.end()) return Fail(ENOENT);
  // Renaming a file to its own name leaves it in place.
  if (file->first == to) return 0;
  // The node moves whole, so that descriptors open on it stay valid.
  files_.erase(std::string(to));
  auto node = files_.extract(file);
  node.key() = to;
  // Any file at `to` was erased above, so this insert always succeeds.
  files_.insert(std::move(node));
  return 0;
}

int MemoryFiles::Remove(const char* path) { return files_.erase(std::string(path)) == 1 ? 0 : Fail(ENOENT); }

// Fails for every descriptor and size, returning MAP_FAILED with errno set to ENODEV.
void* MemoryFiles::MapFile(int /*fd*/, std::size_t /*size*/) {
  errno = ENODEV;
  return MAP_FAILED;
}
