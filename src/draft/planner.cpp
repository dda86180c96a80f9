// Planning the checks of one matched line: classify its fields across the references, find a
// label (or a count) that brings the cursor to the line from where the last line left it, walk
// to each field with B, W and #, and write the checks with their targets.
#include "draft/planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "draft/line_view.h"
#include "draft/number_text.h"

namespace draft {
namespace {

enum class FieldKind { kNumber, kVaries, kWord, kDiffers, kCut };

struct FieldPlan {
  FieldKind kind = FieldKind::kDiffers;
  bool integer = false;
  double tolerance = 0.0;
  std::string check;  // the check command, for kNumber and kWord
  std::string low, high;  // the range seen, for kVaries
};

std::string_view token_text(std::string_view line, const Token& t, int32_t from) {
  return visible(line).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(t.end - from));
}

std::optional<std::string> delimited(char command, std::string_view text) {
  const char d = choose_delimiter(text);
  if (d == 0) return std::nullopt;
  return std::string(1, command) + d + std::string(text) + d;
}

// Between values that differ, the middle with as few digits as keep every value well within
// the tolerance (within three quarters of it; the exact middle keeps them within a half).
std::optional<std::string> middle_target(double middle, double lo, double hi, double tol) {
  for (int digits = 1; digits <= 17; ++digits) {
    const auto text = rounded_real_target(middle, digits);
    if (!text) continue;
    const double t = *read_back(*text);
    if (std::fabs(lo - t) <= 0.75 * tol && std::fabs(hi - t) <= 0.75 * tol) return text;
  }
  return real_target(middle);
}

// A number field checked within the tolerance that lets every reference pass, or left out
// when the references differ by more than that tolerance.
FieldPlan plan_number(const Settings& s, std::span<const std::string_view> lines,
                      const std::vector<LineTokens>& toks, std::size_t k) {
  FieldPlan f;
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  bool integers = true;
  bool wide_integers = false;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const Token& t = toks[r].tokens[k];
    if (!t.integer_form) integers = false;
    if (std::fabs(t.value) > kLargestIntegerTarget) wide_integers = true;
    if (t.value < lo) {
      lo = t.value;
      f.low = token_text(lines[r], t, t.number_start);
    }
    if (t.value > hi) {
      hi = t.value;
      f.high = token_text(lines[r], t, t.number_start);
    }
  }
  if (integers && !wide_integers) {
    if (lo != hi) {
      f.kind = FieldKind::kVaries;
    } else {
      f.kind = FieldKind::kNumber;
      f.integer = true;
      f.check = ">/" + integer_target(lo) + "/0/";
    }
    return f;
  }
  // A whole number too wide for an integer check is compared exactly in real mode.
  double tol = integers ? 0.5 : std::max(s.abs, s.rel * std::max(std::fabs(lo), std::fabs(hi)));
  if (!(tol > 0)) tol = std::numeric_limits<double>::denorm_min();
  if (!std::isfinite(tol) || !(hi - lo <= (integers ? 0.0 : tol))) {
    f.kind = FieldKind::kVaries;
    return f;
  }
  const double target = lo + (hi - lo) / 2;
  const auto target_text = lo == hi ? real_target(lo) : middle_target(target, lo, hi, tol);
  const auto tol_text = tolerance_text(tol);
  if (!target_text || !tol_text) return f;
  const double t = *read_back(*target_text);
  const double tl = *read_back(*tol_text);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (!(std::fabs(toks[r].tokens[k].value - t) < tl)) return f;  // as the validator compares
  }
  f.kind = FieldKind::kNumber;
  f.tolerance = tl;
  f.check = ">/" + *target_text + "/" + *tol_text + "/";
  return f;
}

FieldPlan plan_field(const Settings& s, std::span<const std::string_view> lines,
                     const std::vector<LineTokens>& toks, std::size_t k) {
  bool numbers = true, words = true, same_text = true, same_prefix = true;
  const Token& t0 = toks[0].tokens[k];
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const Token& t = toks[r].tokens[k];
    if (t.cut) {
      FieldPlan cut;
      cut.kind = FieldKind::kCut;
      return cut;
    }
    if (t.number_start == 0) numbers = false;
    if (t.number_start != 0) words = false;
    if (token_text(lines[r], t, t.start) != token_text(lines[0], t0, t0.start)) same_text = false;
    if (t.number_start - t.start != t0.number_start - t0.start ||
        visible(lines[r]).substr(static_cast<std::size_t>(t.start - 1), static_cast<std::size_t>(t.number_start - t.start)) !=
            visible(lines[0]).substr(static_cast<std::size_t>(t0.start - 1),
                                     static_cast<std::size_t>(t0.number_start - t0.start))) {
      same_prefix = false;
    }
  }
  if (numbers && same_prefix) return plan_number(s, lines, toks, k);
  FieldPlan f;
  if (words && same_text) {
    const std::string_view text = token_text(lines[0], t0, t0.start);
    if (text.size() <= kMaxWord) {
      if (auto check = delimited('=', text)) {
        f.kind = FieldKind::kWord;
        f.check = *check;
      }
    }
  }
  return f;
}

// Cursor positions, one per reference.
using Positions = std::vector<int32_t>;

// The label text from the start of token j to the end of token e, or to the number of token
// e when `to_number`; the same in every reference, or nullopt.
std::optional<std::string_view> label_text(std::span<const std::string_view> lines,
                                           const std::vector<LineTokens>& toks, std::size_t j, std::size_t e,
                                           bool to_number, Positions& starts) {
  std::optional<std::string_view> text;
  starts.assign(lines.size(), 0);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const Token& first = toks[r].tokens[j];
    const Token& last = toks[r].tokens[e];
    const int32_t end = to_number ? last.number_start : last.end;
    if (end <= first.start) return std::nullopt;
    const std::string_view t = visible(lines[r]).substr(static_cast<std::size_t>(first.start - 1),
                                                        static_cast<std::size_t>(end - first.start));
    if (text && t != *text) return std::nullopt;
    text = t;
    starts[r] = first.start;
  }
  if (!text || text->size() > kMaxLabel || is_blank(text->back())) return std::nullopt;
  return text;
}

// Whether F with `text`, from where each reference stands, finds it first at `starts` on
// this line: not after the cursor on the last checked line, not on a line passed since.
bool label_leads_here(const Planner& p, std::span<const std::string_view> lines, std::string_view text,
                      const Positions& starts) {
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const RefCursor& c = p.refs[r];
    if (c.has_line && find_from(c.line, c.pos, text) != 0) return false;
    for (std::string_view passed : c.passed) {
      if (find_from(passed, 1, text) != 0) return false;
    }
    if (find_from(lines[r], 1, text) != starts[r]) return false;
  }
  return true;
}

// Whether F with `text` from the positions `pos` finds it on this line at `starts`.
bool label_found_on_line(std::span<const std::string_view> lines, std::string_view text, const Positions& pos,
                         const Positions& starts) {
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (find_from(lines[r], pos[r], text) != starts[r]) return false;
  }
  return true;
}

// The labels that may lead to token k: runs of checked-as-constant words ending just before
// it (with the text before its number, when it has one), longest first, nearest run first.
struct LabelChoice {
  std::size_t first, last;
  bool to_number;
  bool rewind = false;  // the label lies after the field: F finds the line, -1024 goes to column 1
};

std::vector<LabelChoice> label_choices(const std::vector<FieldPlan>& plans, const std::vector<LineTokens>& toks,
                                       std::size_t from, std::size_t k) {
  std::vector<LabelChoice> choices;
  const Token& t = toks[0].tokens[k];
  const bool has_prefix = t.number_start > t.start;
  std::size_t i = k;
  for (;;) {
    while (i > from && plans[i - 1].kind != FieldKind::kWord) --i;
    if (i == from) break;
    std::size_t j = i - 1;
    while (j > from && plans[j - 1].kind == FieldKind::kWord) --j;
    for (std::size_t first = j; first < i; ++first) {
      if (i == k && has_prefix) choices.push_back({first, k, true});
      choices.push_back({first, i - 1, false});
    }
    i = j;
  }
  if (has_prefix) choices.push_back({k, k, true});
  return choices;
}

// Labels after token k, for a line whose first number has no words before it that lead
// there (`1 tests completed and passed`): runs of words, nearest first, longest first.
std::vector<LabelChoice> later_label_choices(const std::vector<FieldPlan>& plans, std::size_t k) {
  std::vector<LabelChoice> choices;
  for (std::size_t j = k + 1; j < plans.size();) {
    if (plans[j].kind != FieldKind::kWord) {
      ++j;
      continue;
    }
    std::size_t e = j;
    while (e + 1 < plans.size() && plans[e + 1].kind == FieldKind::kWord) ++e;
    for (std::size_t last = e + 1; last > j; --last) choices.push_back({j, last - 1, false, true});
    j = e + 1;
  }
  return choices;
}

// Walks from `pos` to column `target` of token `t` with B, W and #, as commands; nullopt
// when they cannot stop there.
std::optional<std::string> hops_to(std::string_view line, int32_t pos, const Token& t, int32_t target) {
  std::string hops;
  while (pos != target) {
    if (pos > target || pos >= kPastEnd) return std::nullopt;
    const char c = column_char(line, pos);
    char move;
    int32_t next;
    if (is_blank(c)) {
      move = 'B';
      next = after_b(line, pos);
    } else if (pos >= t.start) {
      move = '#';
      next = after_hash(line, pos);
    } else {
      move = 'W';
      next = after_w(line, pos);
    }
    if (next == pos) return std::nullopt;
    hops += move;
    pos = next;
  }
  return hops;
}

int32_t apply_hops(std::string_view line, int32_t pos, std::string_view hops) {
  for (char h : hops) pos = h == 'B' ? after_b(line, pos) : h == 'W' ? after_w(line, pos) : after_hash(line, pos);
  return pos;
}

// Commands of the line, wrapped between the groups that reach and check one field.
struct CommandLines {
  std::string text;
  std::size_t width = 0;

  void add(std::string_view command) {
    if (width > 0 && width + 1 + command.size() > kMaxInstructionLine) {
      text += '\n';
      width = 0;
    }
    if (width > 0) {
      text += ' ';
      ++width;
    }
    text += command;
    width += command.size();
  }
  void add_group(const std::vector<std::string>& group) {
    std::size_t size = 0;
    for (const std::string& c : group) size += c.size() + 1;
    if (width > 0 && width + size > kWrapColumn) {
      text += '\n';
      width = 0;
    }
    for (const std::string& c : group) add(c);
  }
};

void quote(std::string& draft, std::string_view line) {
  draft += "\n! ";
  draft += visible(line);
  draft += '\n';
}

void pass_row(Planner& p, std::span<const std::string_view> lines) {
  for (std::size_t r = 0; r < lines.size(); ++r) pass_line(p, r, lines[r]);
}

std::string field_name(std::size_t k) { return "field " + std::to_string(k + 1); }

}  // namespace

char choose_delimiter(std::string_view text) {
  static constexpr std::string_view kPreferred = "/|:@%^&~;\"'_,.{}[]<>#$?*+-=()`";
  for (char d : kPreferred) {
    if (text.find(d) == std::string_view::npos) return d;
  }
  for (int c = 0x21; c < 0x7f; ++c) {
    if (c != '!' && text.find(static_cast<char>(c)) == std::string_view::npos) return static_cast<char>(c);
  }
  return 0;
}

void pass_line(Planner& p, std::size_t ref, std::string_view line) { p.refs[ref].passed.push_back(line); }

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
    for (const LabelChoice& c : choices) {
      const auto text = label_text(lines, toks, c.first, c.last, c.to_number, starts);
      if (!text || !label_leads_here(p, lines, *text, starts)) continue;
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
    if (!positioned) {
      // No label: count the lines, the same number in every reference.
      const std::size_t count = p.refs[0].passed.size() + 1;
      bool same = count <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
      for (std::size_t r = 1; r < refs; ++r) same = same && p.refs[r].passed.size() + 1 == count;
      if (same) {
        position = "N" + std::to_string(count);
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
          const auto text = label_text(lines, toks, c.first, c.last, c.to_number, starts);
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
      const auto hops = hops_to(lines[0], at[0], t0, target0);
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
        f.offset = static_cast<std::size_t>(lines[0].data() - p.base) + static_cast<std::size_t>(from - 1);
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
        f.by_label = position[0] == 'F';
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
      for (std::size_t k = 0; k < n; ++k) {
        if (plans[k].kind != FieldKind::kVaries) continue;
        p.draft += "!   varies: " + plans[k].low + " .. " + plans[k].high + " (" + field_name(k) + ")\n";
        ++p.tally.varying;
      }
    }
    return pass_row(p, lines);
  }

  quote(p.draft, lines[0]);
  for (std::size_t k = 0; k < n; ++k) {
    if (plans[k].kind != FieldKind::kVaries) continue;
    p.draft += "!   varies: " + plans[k].low + " .. " + plans[k].high + " (" + field_name(k) + ")\n";
    ++p.tally.varying;
  }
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
  if (position[0] == 'N') ++p.tally.counted;
  for (std::size_t r = 0; r < refs; ++r) {
    RefCursor& c = p.refs[r];
    c.has_line = true;
    c.line = lines[r];
    c.pos = pos[r];
    c.passed.clear();
  }
}

}  // namespace draft
