// A console reporter that also keeps, for every benchmark, the lowest value of
// each counter over its repetitions (the run least disturbed by other work on
// the machine), so that ratios between benchmarks of one run can be printed
// after the usual table.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioSummary : public benchmark::ConsoleReporter {
public:
    // The library applies --benchmark_color only to a console reporter of its
    // own: this one colours its table on a terminal unless told not to.
    RatioSummary(int argc, char** argv) : ConsoleReporter(outputOptions(argc, argv)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
            const std::string name = key(run);
            if (!run.report_label.empty()) labels[name] = run.report_label;
            for (const auto& [counter, value] : run.counters) {
                auto& best = lowest[name];
                auto found = best.find(counter);
                if (found == best.end() || value.value < found->second) best[counter] = value.value;
            }
        }
    }

    // The lowest value of a counter, or NaN when the benchmark did not run.
    double value(const std::string& name, const std::string& counter) const {
        const auto found = lowest.find(name);
        if (found == lowest.end()) return std::numeric_limits<double>::quiet_NaN();
        const auto entry = found->second.find(counter);
        return entry == found->second.end() ? std::numeric_limits<double>::quiet_NaN() : entry->second;
    }
    std::string label(const std::string& name) const {
        const auto found = labels.find(name);
        return found == labels.end() ? std::string() : found->second;
    }

private:
    static OutputOptions outputOptions(int argc, char** argv) {
        bool colour = isatty(STDOUT_FILENO) != 0;
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            for (const char* off : {"--benchmark_color=false", "--benchmark_color=no", "--benchmark_color=0"})
                if (argument == off) colour = false;
            for (const char* on : {"--benchmark_color=true", "--benchmark_color=yes", "--benchmark_color=1"})
                if (argument == on) colour = true;
        }
        return colour ? OO_ColorTabular : OO_Tabular;
    }

    // The function name and its arguments, without repetition or aggregate suffixes.
    static std::string key(const Run& run) {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    std::map<std::string, std::map<std::string, double>> lowest;
    std::map<std::string, std::string> labels;
};

}  // namespace bench
