// The least a correct run can cost: create a file and write COUNT records of
// SIZE bytes to it, each with one write(2), as the record file does, and
// nothing else. The benchmark times the programs against this.
//
//     floor PATH SIZE COUNT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor PATH SIZE COUNT\n");
    return 2;
  }
  const auto size = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  const unsigned long long count = std::strtoull(argv[3], nullptr, 10);
  const std::vector<char> record(size, 0);

  const int fd = open(argv[1], O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
  return 0;
}
