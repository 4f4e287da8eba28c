// The host's subcommands: each takes the arguments after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

using HostArgs = std::vector<std::string>;

// vhhost skeleton FILE: the faces of the outline in FILE as JSON on standard output.
int runSkeletonCommand(const HostArgs& args);
// vhhost run SCENARIO [--out DIR] [--log FILE]: plays a scenario of host steps against the engine.
int runScenarioCommand(const HostArgs& args);
