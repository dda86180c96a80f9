// --format=json: one JSON document on standard output, written as the run goes:
//   {"format": "kxvalid-explain", "version": 1, "test_file": ..., "instruction_file": ...,
//    "records": [ check, finding and benchmark records in the order they happen ],
//    "summary": {...}}
// The schema is docs/kxvalid-explain.schema.json; its version is kJsonVersion.
#pragma once

#include <string>

#include "explain/also.h"
#include "explain/finding.h"
#include "explain/present.h"
#include "explain/records.h"
#include "explain/summary.h"

namespace explain {

// Raised when a record changes in a way an existing reader would misread.
constexpr int kJsonVersion = 1;

struct JsonWriter {
  Files files;
  bool first_record = true;
  const AlsoRuns* also = nullptr;  // with --also: each check record lists what the other runs gave
};

void json_begin(std::string& out, JsonWriter& writer);
void json_check(std::string& out, JsonWriter& writer, const CheckRecord& check);
void json_finding(std::string& out, JsonWriter& writer, const Finding& finding, int64_t benchmark);
void json_benchmark(std::string& out, JsonWriter& writer, const BenchmarkRecord& benchmark);
void json_end(std::string& out, const JsonWriter& writer, const Tally& tally);

}  // namespace explain
