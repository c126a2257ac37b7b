// tabcompilers-lsp: the language server of the tables of waretab and
// reltab. The options are those of GNU programs; the protocol runs on
// standard input and output (event_loop.h).
#include <csignal>
#include <cstring>
#include <iostream>
#include <string_view>

#include "lsp/event_loop.h"
#include "lsp/server.h"
#include "tabcompilers/core.h"

namespace {

// Printed as it stands by --help and -h. The status 2 it promises for usage errors is the one
// UsageError returns, and the status 1 for a failed output is what main returns when OutputClosed
// is caught.
constexpr std::string_view kHelp =
    "Usage: tabcompilers-lsp [OPTION]...\n"
    "Serve the Language Server Protocol for the tables of waretab (items.*) and\n"
    "reltab (versions.*) on standard input and output: diagnostics as --check\n"
    "gives them, quick fixes, the records of a line on hover, the outline,\n"
    "folding and completion of keys and section names.\n"
    "\n"
    "Options:\n"
    "      --stdio          talk on standard input and output (the default; accepted\n"
    "                       as editors pass it)\n"
    "  -h, --help           display this help and exit\n"
    "  -V, --version        output version information and exit\n"
    "\n"
    "Settings (initializationOptions or workspace/didChangeConfiguration):\n"
    "  tabcompilers.warnings  a list of -W arguments without -W, such as\n"
    "                         [\"no-repeated-key\", \"error\"]\n"
    "  tabcompilers.strict    true: warnings fail the check as with --strict\n"
    "  tabcompilers.program   \"waretab\" or \"reltab\" for tables of other names\n"
    "A first line '; program: NAME' chooses the program of its table too.\n"
    "\n"
    "Exit status: 0 after the client's shutdown and exit, 1 when the client\n"
    "exits or goes without shutdown or the output fails, 2 on a usage error.\n";

// Writes the complaint to standard error in the GNU form, with the pointer to --help, and gives
// the status 2 that main returns for every usage error.
int UsageError(const std::string& what) {
  std::cerr << "tabcompilers-lsp: " << what << "\nTry 'tabcompilers-lsp --help' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments are taken in order, and the first one that decides ends the loop. So "--help
  // --bogus" prints the help and exits 0, while "--bogus --help" exits 2 without printing the
  // help.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << kHelp << std::flush;
      // The stream's state after the flush gives the status, so a write to a closed or full
      // standard output makes the status 1 rather than 0.
      return std::cout ? 0 : 1;
    }
    if (argument == "--version" || argument == "-V") {
      std::cout << "tabcompilers-lsp (tabcompilers) " << tabcompilers::Version() << "\n" << std::flush;
      return std::cout ? 0 : 1;
    }
    // --stdio changes nothing, since standard input and output are the only transport, so it is
    // skipped wherever it appears.
    if (argument == "--stdio") continue;
    if (argument.starts_with("--")) return UsageError("unrecognized option '" + std::string(argument) + "'");
    // A lone "-" is no option and falls through to the extra-operand error. For "-xyz" only the
    // first letter is named: "invalid option -- 'x'".
    if (argument.starts_with("-") && argument.size() > 1) {
      return UsageError("invalid option -- '" + std::string(argument.substr(1, 1)) + "'");
    }
    return UsageError("extra operand '" + std::string(argument) + "'");
  }
  // A client that is gone makes write() fail with EPIPE, which ends the
  // server with a message, rather than the signal ending it silently.
  std::signal(SIGPIPE, SIG_IGN);
  // Descriptors 0 and 1 are standard input and output. OutputClosed carries the errno of the
  // failed write, which strerror turns into text. Any other exception that leaves the loop also
  // ends the server with status 1.
  try {
    return tabs::lsp::ServeClient(0, 1);
  } catch (const tabs::lsp::OutputClosed& closed) {
    std::cerr << "tabcompilers-lsp: standard output: " << std::strerror(closed.error) << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "tabcompilers-lsp: " << error.what() << "\n";
    return 1;
  }
}
