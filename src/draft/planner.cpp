// Planning the checks of one matched line: classify its fields across the references, find a
// label (or a count) that brings the cursor to the line from where the last line left it, walk
// to each field with B, W and #, and write the checks with their targets.
#include "draft/planner.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "draft/anchor.h"
#include "draft/commands.h"
#include "draft/field_plan.h"
#include "draft/labels.h"
#include "draft/line_view.h"

namespace draft {
namespace {

bool has_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void quote(std::string& draft, std::string_view line) {
  draft += "\n! ";
  draft += visible(line);
  draft += '\n';
}

void pass_row(Planner& p, std::span<const std::string_view> lines) {
  for (std::size_t r = 0; r < lines.size(); ++r) pass_line(p, r, lines[r], p.offsets[r]);
}

std::string field_name(std::size_t k) { return "field " + std::to_string(k + 1); }

// Comments on the fields left out because the references differ in them.
void note_left_out(Planner& p, const std::vector<FieldPlan>& plans) {
  for (std::size_t k = 0; k < plans.size(); ++k) {
    const FieldPlan& f = plans[k];
    if (f.kind == FieldKind::kVaries) {
      p.draft += "!   varies: " + f.low + " .. " + f.high + " (" + field_name(k) + ")\n";
      ++p.tally.varying;
    } else if (f.kind == FieldKind::kDiffers && !f.high.empty()) {
      p.draft += "!   differs: " + f.low + ", " + f.high + " (" + field_name(k) + ")\n";
    }
  }
}

}  // namespace

void pass_line(Planner& p, std::size_t ref, std::string_view line, int64_t offset) {
  RefCursor& c = p.refs[ref];
  if (c.passed_count++ == 0) c.passed_from = offset;
  c.passed_to = offset + static_cast<int64_t>(line.size());
}

void plan_row(Planner& p, std::span<const std::string_view> lines) {
  const std::size_t refs = lines.size();
  auto& toks = p.scratch;
  for (std::size_t r = 0; r < refs; ++r) tokenize(lines[r], toks[r]);
  const std::size_t n = toks[0].tokens.size();
  for (std::size_t r = 1; r < refs; ++r) {
    if (toks[r].tokens.size() != n || toks[r].beyond != toks[0].beyond) return pass_row(p, lines);
  }

  std::vector<FieldPlan> plans(n);
  int64_t beyond = toks[0].beyond;
  bool any_varies = false;
  for (std::size_t k = 0; k < n; ++k) {
    plans[k] = plan_field(p.settings, lines, toks, k);
    if (plans[k].kind == FieldKind::kCut) ++beyond;
    if (plans[k].kind == FieldKind::kVaries) any_varies = true;
  }
  auto checked = [&](std::size_t k) {
    return plans[k].kind == FieldKind::kNumber || (p.settings.words && plans[k].kind == FieldKind::kWord);
  };

  // The label: in words mode the fewest leading words, so that the rest are checked; otherwise
  // the words before the first number.
  std::size_t first_check = n;
  for (std::size_t k = 0; k < n; ++k) {
    if (checked(k)) {
      first_check = k;
      break;
    }
  }
  std::string position;
  bool rewind = false;
  std::size_t label_first = n, label_last = n;  // label words that are not checked again
  Positions pos(refs, 1);
  Positions starts;
  bool positioned = false;
  bool counted = false;  // the line is reached by a line count (after a heading, or not)
  if (first_check < n) {
    std::vector<LabelChoice> choices;
    if (p.settings.words) {
      for (std::size_t e = 0; e + 1 < n && plans[e].kind == FieldKind::kWord; ++e) {
        bool check_after = false;
        for (std::size_t k = e + 1; k < n; ++k) check_after = check_after || checked(k);
        if (check_after) choices.push_back({0, e, false});
      }
      // Or the fewest words further on, which are then not checked: F finds the line by them
      // and -1024 goes back to check the others.
      std::size_t checks_in_line = 0;
      for (std::size_t k = 0; k < n; ++k) checks_in_line += checked(k) ? 1u : 0u;
      for (std::size_t length = 1; length <= 2; ++length) {
        for (std::size_t j = 1; j + length <= n; ++j) {
          bool words = true;
          for (std::size_t k = j; k < j + length; ++k) words = words && plans[k].kind == FieldKind::kWord;
          if (words && checks_in_line > length) choices.push_back({j, j + length - 1, false, true});
        }
      }
    } else {
      choices = label_choices(plans, toks, 0, first_check);
      const auto later = later_label_choices(plans, first_check);
      choices.insert(choices.end(), later.begin(), later.end());
    }
    // Labels without digits first: digits in words change between runs (a percentage, a date,
    // a node name), and a label missing from the next run stops it.
    for (int pass = 0; pass < 2 && !positioned; ++pass) {
      for (const LabelChoice& c : choices) {
        const auto text = label_text(lines, toks, c, starts);
        if (!text || (pass == 0) == has_digit(*text)) continue;
        if (!label_leads_here(p.refs, lines, *text, starts)) continue;
        if (auto command = delimited('F', *text)) {
          position = *command;
          for (std::size_t r = 0; r < refs; ++r) pos[r] = starts[r] + static_cast<int32_t>(text->size());
          if (c.rewind) {
            pos.assign(refs, 1);
            if (p.settings.words) {
              label_first = c.first;
              label_last = c.last;
            }
          } else {
            first_check = c.to_number ? c.last : c.last + 1;
          }
          rewind = c.rewind;
          positioned = true;
          break;
        }
      }
    }
    if (!positioned) {
      // No label: count the lines, the same number in every reference, from the last checked
      // line or from a nearer heading that F finds.
      const int64_t count = p.refs[0].passed_count + 1;
      bool same = count <= std::numeric_limits<int32_t>::max();
      for (std::size_t r = 1; r < refs; ++r) same = same && p.refs[r].passed_count + 1 == count;
      std::optional<std::string> anchored;
      if (!same || count > 1) anchored = anchor_commands(p.refs, same ? count : 0);
      if (anchored || same) {
        position = anchored ? *anchored : "N" + std::to_string(count);
        counted = true;
        pos.assign(refs, 1);
        first_check = 0;
        positioned = true;
      }
    }
  }

  // The checks, each reached from where the last one left the cursor.
  CommandLines commands;
  std::vector<CheckedField> recorded;
  int64_t checks = 0;
  std::string notes;
  if (positioned) {
    commands.add(position);
    if (rewind) commands.add("-" + std::to_string(kColumns));
    bool first = true;
    std::size_t last_check = 0;
    for (std::size_t k = first_check; k < n; ++k) {
      if (!checked(k) || (k >= label_first && k <= label_last)) continue;
      std::vector<std::string> group;
      Positions at = pos;
      if (!first && !p.settings.words) {
        // A label between the last field and this one, when F finds it on this line.
        for (const LabelChoice& c : label_choices(plans, toks, last_check + 1, k)) {
          const auto text = label_text(lines, toks, c, starts);
          if (!text || !label_found_on_line(lines, *text, pos, starts)) continue;
          if (auto command = delimited('F', *text)) {
            group.push_back(*command);
            for (std::size_t r = 0; r < refs; ++r) at[r] = starts[r] + static_cast<int32_t>(text->size());
            break;
          }
        }
      }
      const Token& t0 = toks[0].tokens[k];
      const int32_t target0 = t0.number_start > 0 ? t0.number_start : t0.start;
      const auto hops = hops_to(lines[0], at[0], t0.start, target0);
      bool reached = hops.has_value();
      for (std::size_t r = 0; reached && r < refs; ++r) {
        const Token& t = toks[r].tokens[k];
        const int32_t target = t.number_start > 0 ? t.number_start : t.start;
        reached = apply_hops(lines[r], at[r], *hops) == target && after_w(lines[r], target) == t.end;
      }
      if (!reached) {
        notes += "!   not reached: " + field_name(k) + "\n";
        continue;
      }
      for (char h : *hops) group.emplace_back(1, h);
      group.emplace_back("<");
      group.emplace_back("W");
      group.push_back(plans[k].check);
      commands.add_group(group);
      for (std::size_t r = 0; r < refs; ++r) pos[r] = toks[r].tokens[k].end;
      if (p.settings.record) {
        CheckedField f;
        const int32_t from = t0.number_start > 0 ? t0.number_start : t0.start;
        f.offset = static_cast<std::size_t>(p.offsets[0]) + static_cast<std::size_t>(from - 1);
        f.length = static_cast<std::size_t>(t0.end - from);
        if (t0.number_start > 0) {
          const std::string_view field = token_text(lines[0], t0, from);
          std::size_t len = 0;
          while (len < field.size() && field[len] != ',' && field[len] != '/' && field[len] != ')' && field[len] != '\t') ++len;
          f.length = len;
        }
        f.number = plans[k].kind == FieldKind::kNumber;
        f.integer = plans[k].integer;
        f.tolerance = plans[k].tolerance;
        f.by_label = !counted;
        recorded.push_back(f);
      }
      ++checks;
      first = false;
      last_check = k;
    }
  }

  if (checks == 0) {
    if (any_varies) {
      quote(p.draft, lines[0]);
      p.draft += "!   left out, nothing on it to check\n";
      note_left_out(p, plans);
    }
    return pass_row(p, lines);
  }

  quote(p.draft, lines[0]);
  note_left_out(p, plans);
  if (beyond > 0) {
    p.draft += "!   beyond column 1024, not checked: " + std::to_string(beyond) + (beyond == 1 ? " field\n" : " fields\n");
    p.tally.beyond += beyond;
  }
  p.draft += notes;
  p.draft += commands.text;
  p.draft += '\n';
  p.tally.checks += checks;
  p.checked.insert(p.checked.end(), recorded.begin(), recorded.end());
  ++p.tally.lines;
  if (counted) ++p.tally.counted;
  for (std::size_t r = 0; r < refs; ++r) {
    RefCursor& c = p.refs[r];
    c.has_line = true;
    c.line.assign(visible(lines[r]));
    c.pos = pos[r];
    c.passed_count = 0;
  }
}

}  // namespace draft
