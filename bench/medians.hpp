// The median real time of each benchmark over its repetitions, for the
// figures and ratios a benchmark prints after its runs. Every repetition's
// time is kept (aggregates, failed runs and skipped runs left out), so a
// figure is the median with --benchmark_repetitions=N and the one run's time
// without it; never the last repetition, nor an aggregate such as the
// standard deviation.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vk::bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
      times_[key_of(r)].push_back(r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The name a run is known by: its function's (or given) name, then "/"
  // and its arguments when it has any.
  static std::string key_of(const Run& r) {
    return r.run_name.args.empty() ? r.run_name.function_name : r.run_name.function_name + "/" + r.run_name.args;
  }

  // The median of the benchmark's repetitions, in its time unit; 0 when it
  // did not run.
  double median(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return 0;
    std::vector<double> t = it->second;
    std::sort(t.begin(), t.end());
    const std::size_t n = t.size();
    return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
  }

  // Every benchmark that ran, by name.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : times_) out.push_back(name);
    return out;
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace vk::bench
