#pragma once
// For tests: after every replay of the wall network pass, what the pass's log keeps from edit to
// edit (each round's time, each wall's place in the list, the turns' spans and blocks of rounds,
// the turns' gap-link marks by place) compared with the same worked out afresh from the log;
// counted where they differ.

#include <cstdint>

namespace level_wall_pass {

void checkKeptLog(bool on);
std::uint64_t keptLogMismatches();

}  // namespace level_wall_pass
