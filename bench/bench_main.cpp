// The main of every benchmark program. Google Benchmark's CSV reporter stops the program when a
// row carries a counter the first row did not (a program whose benchmarks count different
// things): for CSV, on the screen or in the --benchmark_out file, the rows are kept until the end
// and written with the columns of every counter any row has, empty where a row has none. The
// console and JSON formats are the library's own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class AllCountersCsvReporter : public benchmark::BenchmarkReporter {
public:
  bool ReportContext(const Context& context) override {
    PrintBasicContext(&GetErrorStream(), context);
    return true;
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      for (const auto& [name, counter] : run.counters)
        if (name != "bytes_per_second" && name != "items_per_second") names_.insert(name);
      rows_.push_back(run);
    }
  }
  void Finalize() override {
    std::ostream& out = GetOutputStream();
    out << "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,"
           "error_message";
    for (const std::string& name : names_) out << ",\"" << quoted(name) << "\"";
    out << '\n';
    for (const Run& run : rows_) {
      out << '"' << quoted(run.benchmark_name()) << "\",";
      if (run.error_occurred) {
        out << std::string(7, ',') << "true,\"" << quoted(run.error_message) << '"';
        out << std::string(names_.size(), ',') << '\n';
        continue;
      }
      if (run.run_type != Run::RT_Aggregate || run.aggregate_unit == benchmark::StatisticUnit::kTime)
        out << run.iterations;
      out << ',' << run.GetAdjustedRealTime() << ',' << run.GetAdjustedCPUTime() << ','
          << benchmark::GetTimeUnitString(run.time_unit) << ',';
      if (const auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) out << it->second.value;
      out << ',';
      if (const auto it = run.counters.find("items_per_second"); it != run.counters.end()) out << it->second.value;
      out << ",\"" << quoted(run.report_label) << "\",,";
      for (const std::string& name : names_) {
        out << ',';
        if (const auto it = run.counters.find(name); it != run.counters.end()) out << it->second.value;
      }
      out << '\n';
    }
    out.flush();
  }

private:
  // CSV doubles the quotes inside a quoted cell.
  static std::string quoted(const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == '"') out += '"';
      out += c;
    }
    return out;
  }
  std::set<std::string> names_;
  std::vector<Run> rows_;
};

bool hasArgument(int argc, char** argv, const char* argument) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], argument) == 0) return true;
  return false;
}

bool hasPrefix(int argc, char** argv, const char* prefix) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Read before the library takes its flags out of the arguments.
  const bool csvDisplay = hasArgument(argc, argv, "--benchmark_format=csv");
  const bool csvFile = hasArgument(argc, argv, "--benchmark_out_format=csv") && hasPrefix(argc, argv, "--benchmark_out=");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  AllCountersCsvReporter display, file;
  benchmark::RunSpecifiedBenchmarks(csvDisplay ? &display : nullptr, csvFile ? &file : nullptr);
  benchmark::Shutdown();
  return 0;
}
