#include "lsp/event_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace tabs::lsp {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw OutputClosed{errno};
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

int ServeClient(int input, int output) {
  using Clock = Server::Clock;
  // The header and the body written apart: a body of megabytes is not
  // copied to put a header before it.
  Server server([output](const std::string& body) {
    WriteAll(output, "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    WriteAll(output, body);
  });
  FrameReader reader;
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    int timeout = -1;
    if (const auto due = server.NextDue()) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
      timeout = wait < 0 ? 0 : static_cast<int>(std::min<long long>(wait, 60'000));
    }
    pollfd watched{input, POLLIN, 0};
    const int ready = ::poll(&watched, 1, timeout);
    if (ready < 0 && errno != EINTR) {
      server.LogFault("cannot wait for the input: " + std::string(std::strerror(errno)));
      return 1;
    }
    if (ready > 0) {
      const ssize_t got = ::read(input, buffer.data(), buffer.size());
      if (got < 0 && errno != EINTR && errno != EAGAIN) {
        server.LogFault("cannot read the input: " + std::string(std::strerror(errno)));
        return server.ExitCode();
      }
      if (got == 0) {
        // The client is gone: what is left of a frame is reported (where
        // the client may still read it) and the server ends.
        if (const auto fault = reader.Finish()) {
          std::fprintf(stderr, "tabcompilers-lsp: %s\n", fault->c_str());
          server.LogFault(*fault);
        }
        return server.ExitCode();
      }
      if (got > 0) {
        try {
          reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
          std::vector<Frame> frames;
          while (auto frame = reader.Next()) frames.push_back(std::move(*frame));
          server.HandleFrames(std::move(frames), Clock::now());
        } catch (const std::bad_alloc&) {
          // The frames held are lost; the next ones are read afresh.
          reader = FrameReader();
          server.LogFault("out of memory while reading messages; those pending are dropped");
        }
        if (server.Exited()) return server.ExitCode();
      }
    }
    server.RunDue(Clock::now());
  }
}

}  // namespace tabs::lsp
