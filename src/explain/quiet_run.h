// The validator run for the explainer: over a test file and an instruction file as named, its
// own report thrown away (everything it says reaches `observer` as events), never creating a
// missing file.
#pragma once

#include <string_view>

#include "engine/observer.h"

namespace explain {

void run_watched(std::string_view test_file, std::string_view instruction_file, const engine::Observer& observer);

}  // namespace explain
