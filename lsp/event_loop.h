// The server's one loop: it waits with poll() on its input until a message
// comes or the next check is due, so that one thread both answers and
// publishes, and nothing runs behind the messages' backs.
#pragma once

namespace tabs::lsp {

// Serves the client on `input` and `output` until exit or the end of the
// input, and returns the exit code: 0 after shutdown, else 1. Raises
// OutputClosed (server.h) when `output` cannot be written.
int ServeClient(int input, int output);

}  // namespace tabs::lsp
