// kqtool: makes and inspects mascot characters.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kqtool/Command.h"

namespace mascot::kqtool {
namespace {

// As a function-local static, the registry is built on first use. Registrations made while other
// files' statics are initialised therefore find it ready, whatever the initialisation order.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

void PrintOverview(std::FILE* out) {
    std::fprintf(out, "usage: kqtool COMMAND [ARGS...]\n\nCommands:\n");
    // A copy is sorted, so the overview is alphabetical while main's lookup keeps registration
    // order.
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::string_view(a.name) < b.name; });
    for (const Command& command : commands)
        std::fprintf(out, "  %-12s %s\n", command.name, command.summary);
    std::fprintf(out, "\nRun 'kqtool COMMAND --help' for a command's options.\n");
}

}  // namespace

// Duplicate names are kept; main runs the first command registered under a name.
void RegisterCommand(const Command& command) {
    Commands().push_back(command);
}

// -h or --help anywhere in the arguments, even after file names, prints the usage to stdout and
// counts as success.
bool WantsHelp(const Command& command, std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(command.usage, stdout);
            return true;
        }
    }
    return false;
}

int UsageError(const Command& command, std::string_view message) {
    // %.*s is used because a string_view need not end in a null byte.
    std::fprintf(stderr, "kqtool %s: %.*s\n", command.name, static_cast<int>(message.size()), message.data());
    std::fprintf(stderr, "Run 'kqtool %s --help' for usage.\n", command.name);
    return kExitUsage;
}

}  // namespace mascot::kqtool

int main(int argc, char** argv) {
    using namespace mascot::kqtool;
    // With no command, the overview goes to stderr with the usage status. Asking for help prints
    // it to stdout and succeeds.
    if (argc < 2) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintOverview(stdout);
        return kExitOk;
    }
    for (const Command& command : Commands()) {
        if (name == command.name) {
            // The command sees only the arguments after its own name.
            const std::vector<std::string> args(argv + 2, argv + argc);
            const int status = command.run(args);
            // Output that did not reach its reader is an output that cannot be written, whatever
            // the command otherwise found.
            if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status != kExitUsage) {
                std::fprintf(stderr, "kqtool %s: cannot write standard output\n", command.name);
                return kExitFailure;
            }
            return status;
        }
    }
    std::fprintf(stderr, "kqtool: unknown command '%s'\n", name.c_str());
    PrintOverview(stderr);
    return kExitUsage;
}
