// vhhost: the command-line host of the engine. `vhhost <command> [arguments]`.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host_commands.h"

namespace {

// A row ties a command's name to its help text and its function, whose return value becomes the
// exit code of the process.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const HostArgs&);
};

const Command kCommands[] = {
    {"skeleton", "skeleton FILE    faces of the outline in FILE (lines \"x y angle\") as JSON",
     runSkeletonCommand},
    {"run", "run SCENARIO [--out DIR] [--log FILE]\n"
            "                   play a scenario against the engine, logging every callback\n"
            "                   (vhhost run --help lists the steps)",
     runScenarioCommand},
};

// Gives back the exit code as it prints: 0 for help asked for on stdout, 2 when stderr gets it
// after a missing or unknown command.
int usage(std::FILE* to) {
  std::fprintf(to, "usage: vhhost <command> [arguments]\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(to, "  %s\n", c.usage);
  return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  const std::string name = argv[1];
  if (name == "-h" || name == "--help" || name == "help") return usage(stdout);
  // With no words after the command, argv + 2 equals argv + argc and the command gets an empty
  // list.
  for (const Command& c : kCommands)
    if (name == c.name) return c.run(HostArgs(argv + 2, argv + argc));
  std::fprintf(stderr, "vhhost: unknown command \"%s\"\n", name.c_str());
  return usage(stderr);
}
