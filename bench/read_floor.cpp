// The least a correct run can cost that reads its input: map INPUT with its
// pages filled in, as the programs' reader does, find every line end with
// memchr, then create a file and write COUNT records of SIZE bytes to it,
// each with one write(2), as the record file does, and nothing else. The
// benchmark times the programs against this and against floor.cpp, which
// only writes: on inputs heavy with text per record, reading them is work
// that every faithful build must do too.
//
//     read_floor INPUT PATH SIZE COUNT
//
// Prints nothing when all goes well; the number of lines found is kept
// from the optimiser by the exit code's dependence on it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The lines of [data, data + size): every LF found by memchr.
unsigned long long CountLines(const char* data, std::size_t size) {
  unsigned long long lines = 0;
  const char* const end = data + size;
  for (const char* at = data; at < end; ++lines) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found) + 1;
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: read_floor INPUT PATH SIZE COUNT\n");
    return 2;
  }
  const auto size = static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10));
  const unsigned long long count = std::strtoull(argv[4], nullptr, 10);

  const int input = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (input < 0 || fstat(input, &status) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto input_size = static_cast<std::size_t>(status.st_size);
  unsigned long long lines = 0;
  void* mapped = nullptr;
  if (input_size > 0) {
    mapped = mmap(nullptr, input_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, input, 0);
    if (mapped == MAP_FAILED) {
      std::perror("mmap");
      return 1;
    }
    lines = CountLines(static_cast<const char*>(mapped), input_size);
  }

  const std::vector<char> record(size, 0);
  const int fd = open(argv[2], O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::perror("open");
    return 1;
  }
  for (unsigned long long i = 0; i < count; ++i) {
    if (write(fd, record.data(), size) != static_cast<ssize_t>(size)) {
      std::perror("write");
      return 1;
    }
  }
  if (close(fd) != 0) {
    std::perror("close");
    return 1;
  }
  if (mapped != nullptr) munmap(mapped, input_size);
  close(input);
  // Never true of a file that the address space could map, but the
  // compiler cannot know: the line search is not optimised away.
  return lines == ~0ULL ? 3 : 0;
}
