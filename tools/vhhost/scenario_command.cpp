// vhhost run SCENARIO [--out DIR] [--log FILE]: plays a scenario against the engine and logs
// every callback it receives. Relative paths of the scenario are taken from DIR (default: the
// current folder); the log goes to FILE or to standard output.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "callback_log.h"
#include "host_commands.h"
#include "scenario.h"
#include "scenario_runner.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vhhost run SCENARIO [--out DIR] [--log FILE]\n%s", vhhost::scenarioSyntax());
  return 2;
}

}  // namespace

int runScenarioCommand(const HostArgs& args) {
  std::string scenario, outDir = ".", logPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--out" || args[i] == "--log") && i + 1 < args.size()) {
      (args[i] == "--out" ? outDir : logPath) = args[i + 1];
      ++i;
    } else if (scenario.empty() && !args[i].empty() && args[i][0] != '-') {
      scenario = args[i];
    } else {
      return usage();
    }
  }
  if (scenario.empty()) return usage();

  std::ifstream in(scenario);
  if (!in) {
    std::fprintf(stderr, "vhhost run: cannot open \"%s\"\n", scenario.c_str());
    return 2;
  }
  std::vector<vhhost::ScenarioStep> steps;
  vhhost::ScenarioError error;
  if (!vhhost::parseScenario(in, steps, error)) {
    std::fprintf(stderr, "vhhost run: %s:%d: %s\n", scenario.c_str(), error.line, error.message.c_str());
    return 2;
  }

  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "vhhost run: cannot make the output folder \"%s\"\n", outDir.c_str());
    return 2;
  }
  std::FILE* logFile = stdout;
  if (!logPath.empty()) {
    logFile = std::fopen(logPath.c_str(), "w");
    if (!logFile) {
      std::fprintf(stderr, "vhhost run: cannot write the log \"%s\"\n", logPath.c_str());
      return 2;
    }
  }
  int status;
  {
    vhhost::CallbackLog log(logFile);
    vhhost::ScenarioRunner runner(log, outDir);
    status = runner.run(steps, scenario);
  }
  if (logFile != stdout && std::fclose(logFile) != 0) status = 1;
  return status;
}
