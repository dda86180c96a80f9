// Drafting in this process: references from texts, the draft as a text.
#pragma once

#include <string>
#include <vector>

#include "draft/draft.h"
#include "support/temp_dir.h"

namespace drafttest {

// Writes each output text to a numbered file in the temporary directory, loads the files as
// references in the same order, and joins the pieces the draft arrives in into one string, kept
// beside its result.
struct Drafted {
  draft::DraftResult result;
  std::string text;
};

inline Drafted draft_from(const testsupport::TempDir& dir, const std::vector<std::string>& outputs,
                          draft::Options options = {}) {
  std::vector<draft::Reference> refs;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    draft::Reference& ref = refs.emplace_back();
    const std::string name = dir.write("ref" + std::to_string(i) + ".out", outputs[i]);
    // A true return means the load failed: drafting is skipped, and the caller gets a default
    // result with empty text.
    if (draft::load_reference(name, ref)) return {};
  }
  Drafted d;
  d.result = draft::write_draft(refs, options, [&](std::string_view piece) {
    d.text += piece;
    return true;
  });
  return d;
}

}  // namespace drafttest
