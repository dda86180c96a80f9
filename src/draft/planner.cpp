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
#include "draft/row_read.h"

namespace draft {
namespace {

// How the cursor reaches the row: the command, and the first field checked after it.
struct Position {
  TextBuffer command;        // F/label/ or N count; empty when the row cannot be reached
  bool rewind = false;       // the label lies after the first check: -1024 follows it
  std::size_t first_check = 0;
  std::size_t label_first = 0, label_last = 0;  // label words not checked again (words mode)
  bool skips_label = false;
  bool counted = false;      // reached by a line count (after a heading, or not)
  bool by_value = false;     // found by its first number, which is then checked after -1024
  Positions pos;             // the cursor in each reference after the command

  void reset(std::size_t refs) {
    command.clear();
    rewind = skips_label = counted = by_value = false;
    first_check = label_first = label_last = 0;
    pos.assign(refs, 1);
  }
};

// The commands that reach and check the fields of the row.
struct RowChecks {
  CommandLines commands;
  std::vector<CheckedField> recorded;
  TextBuffer notes;
  int64_t checks = 0;
  Positions pos;             // the cursor in each reference after the last check

  void reset(const Positions& from) {
    commands.clear();
    recorded.clear();
    notes.clear();
    checks = 0;
    pos = from;
  }
};

// A label tried for the row: its text (see label_text), found once however often it is tried.
struct LabelTry {
  std::optional<std::string_view> text;
  bool digits = false;
};

}  // namespace

struct PlanWork {
  Position at;
  RowChecks checks;
  std::vector<LabelChoice> choices;        // the labels that may lead to the row
  std::vector<LabelTry> tries;             // their texts
  std::vector<int32_t> try_starts;         // their columns: one per reference for each
  std::vector<LabelChoice> field_choices;  // the labels that may lead from one check to the next
  Positions starts, from;
  std::vector<uint8_t> like_first;         // each reference's line of the row is the first's
  CommandGroup group;
  std::string hops;
  std::string row_text;                    // the start of the row that F may find it by
};

namespace {

bool has_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), textio::is_digit);
}

void quote(TextBuffer& draft, std::string_view line) { draft.put("\n! ", visible(line), "\n"); }

void pass_row(Planner& p, std::span<const std::string_view> lines) {
  for (std::size_t r = 0; r < lines.size(); ++r) pass_line(p, r, p.offsets[r], lines[r].size(), false, lines[r]);
}

void put_field_name(TextBuffer& out, std::size_t k) {
  out.put("field ");
  out.put_number(static_cast<int64_t>(k + 1));
}

// Numbers that stay put, and words with --words or when they state the line's verdict.
bool is_checked(const Settings& s, const FieldPlan& f) {
  return f.kind == FieldKind::kNumber || (f.kind == FieldKind::kWord && (s.words || f.verdict));
}

// Follows the running index of a table through its rows: whether this row's first number goes
// on from the last row's by 1, or by the step the rows before took (steps 0, 100, 200), and
// is checked exactly (the same in every reference). Sizes that double (1, 2, 4, 8) are no index
// after their first steps: a size is a result a run may change, and a row found by it would
// stop such a run instead of failing it.
bool follow_index(Planner::RowIndex& index, const LineTokens& toks, const RowPlan& row) {
  const bool indexed = !toks.tokens.empty() && toks.tokens[0].number_start == toks.tokens[0].start &&
                       toks.tokens[0].integer_form && row.fields[0].kind == FieldKind::kNumber;
  if (!indexed) {
    index.known = false;
    index.by_value = false;
    return false;
  }
  const double value = toks.tokens[0].value;
  const double step = value - index.value;
  const bool follows = index.known && step > 0 && (step == 1 || step == index.step);
  index.step = index.known ? step : 0.0;
  index.value = value;
  index.known = true;
  return follows;
}

// The labels to try, in order: in words mode the fewest leading words, so that the rest are
// checked, or one or two words further on; otherwise the words before the first check, or after it.
void label_candidates(const Planner& p, const RowPlan& row, std::size_t first_check,
                      std::vector<LabelChoice>& choices) {
  const auto& toks = p.scratch;
  const auto& plans = row.fields;
  const std::size_t n = plans.size();
  auto checked = [&](std::size_t k) { return is_checked(p.settings, row.fields[k]); };
  if (!p.settings.words) {
    label_choices(plans, toks, 0, first_check, choices);
    add_later_label_choices(plans, first_check, choices);
    return;
  }
  choices.clear();
  for (std::size_t e = 0; e + 1 < n && is_label_word(plans[e]); ++e) {
    bool check_after = false;
    for (std::size_t k = e + 1; k < n; ++k) check_after = check_after || checked(k);
    if (check_after) choices.push_back({0, e, false});
  }
  // F finds the line by words further on, which are then not checked, and -1024 goes back.
  std::size_t checks_in_line = 0;
  for (std::size_t k = 0; k < n; ++k) checks_in_line += checked(k) ? 1u : 0u;
  for (std::size_t length = 1; length <= 2; ++length) {
    for (std::size_t j = 1; j + length <= n; ++j) {
      bool words = true;
      for (std::size_t k = j; k < j + length; ++k) words = words && is_label_word(plans[k]);
      if (words && checks_in_line > length) choices.push_back({j, j + length - 1, false, true});
    }
  }
}

// A label that leads to the row from where every reference stands, or else a count of lines
// that is the same in every reference (from the last checked line or from a nearer heading
// that F finds); an empty command when neither works. Put in `w.at`.
void choose_position(const Planner& p, PlanWork& w, const RowPlan& row, std::span<const std::string_view> lines,
                     std::size_t first_check, bool by_index, bool by_start = true) {
  const std::size_t refs = lines.size();
  Position& at = w.at;
  at.reset(refs);
  label_candidates(p, row, first_check, w.choices);
  const std::vector<LabelChoice>& choices = w.choices;
  w.tries.clear();
  w.try_starts.resize(choices.size() * refs);
  auto starts_of = [&](std::size_t i) { return std::span<int32_t>(w.try_starts).subspan(i * refs, refs); };
  // Labels without digits first: digits in words change between runs (a percentage, a date,
  // a node name), and a label missing from the next run stops it. The first pass finds the
  // text of every label it tries, so the second and the headings below find them again.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const LabelChoice& c = choices[i];
      if (pass == 0) {
        LabelTry& t = w.tries.emplace_back();
        t.text = label_text(lines, p.scratch, c, starts_of(i));
        t.digits = t.text && has_digit(*t.text);
      }
      const LabelTry& t = w.tries[i];
      if (!t.text || (pass == 0) == t.digits) continue;
      const std::span<const int32_t> starts = starts_of(i);
      if (!label_leads_here(p.refs, lines, *t.text, starts, w.like_first)) continue;
      if (!put_delimited(at.command, 'F', *t.text)) continue;
      for (std::size_t r = 0; r < refs; ++r) at.pos[r] = starts[r] + static_cast<int32_t>(t.text->size());
      at.first_check = first_check;
      if (c.rewind) {
        at.pos.assign(refs, 1);
        if (p.settings.words) {
          at.skips_label = true;
          at.label_first = c.first;
          at.label_last = c.last;
        }
      } else {
        at.first_check = c.to_number ? c.last : c.last + 1;
      }
      at.rewind = c.rewind;
      return;
    }
  }
  // A label that F finds first on an earlier line (a legend that begins with the same words:
  // "N      : The order of the matrix" before "N      :  256000") leads here from the nearest
  // heading after that line, F/heading/ F/label/, which a line printed in between does not upset.
  const int64_t count = p.refs[0].passed_count + 1;
  bool same = count <= std::numeric_limits<int32_t>::max() && p.refs[0].irregular_at == 0;
  for (std::size_t r = 1; r < refs; ++r) same = same && p.refs[r].passed_count + 1 == count && p.refs[r].irregular_at == 0;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const LabelChoice& c = choices[i];
    const LabelTry& t = w.tries[i];
    if (c.rewind || !t.text || t.digits) continue;
    const std::span<const int32_t> starts = starts_of(i);
    bool first_on_line = true;
    for (std::size_t r = 0; r < refs && first_on_line; ++r) first_on_line = find_from(lines[r], 1, *t.text) == starts[r];
    if (!first_on_line) continue;
    const auto anchored = anchor_commands(p.refs, same ? count : 0, *t.text);
    if (!anchored || !anchored->by_row_start) continue;
    at.command.put(anchored->commands);
    for (std::size_t r = 0; r < refs; ++r) at.pos[r] = starts[r] + static_cast<int32_t>(t.text->size());
    at.first_check = c.to_number ? c.last : c.last + 1;
    return;
  }
  // A row of numbers whose first is the table's running index: F finds it by that index, its
  // blanks before it and the blank after it, so that a line some run prints inside the table
  // (a warning, a message of another process) moves no check onto another row. The first row
  // of a table (index 0 or 1) is found so after its heading.
  // A row that is its index alone ("        7") ends where the index does: the blank after it
  // is the padding after the line, which F's text matches too.
  std::string& row_text = w.row_text;
  row_text.clear();
  if (by_start && first_check == 0 && row.fields[0].kind == FieldKind::kNumber && p.scratch[0].tokens[0].integer_form) {
    const Token& t = p.scratch[0].tokens[0];
    const std::size_t to = static_cast<std::size_t>(t.end);  // the blank after it too
    const bool ends_line = lines[0].size() + 1 == to;
    bool alike = to < kMaxLabel && lines[0].size() + (ends_line ? 1 : 0) >= to;
    for (std::size_t r = 1; r < refs && alike; ++r) {
      alike = ends_line ? lines[r] == lines[0] : lines[r].substr(0, to) == lines[0].substr(0, to);
    }
    if (alike) {
      row_text.assign(ends_line ? lines[0] : lines[0].substr(0, to));
      if (ends_line) row_text += ' ';
    }
  }
  const std::string_view row_start = row_text;
  // F finds the row by its start: the cursor stays after the index, or, with `checked`, -1024
  // takes it back so that the number is checked as before.
  auto by_row_start = [&](bool checked) {
    if (row_start.empty()) return false;
    w.starts.assign(refs, 1);
    if (!label_leads_here(p.refs, lines, row_start, w.starts, w.like_first)) return false;
    if (!put_delimited(at.command, 'F', row_start)) return false;
    at.rewind = checked;
    at.by_value = checked;
    at.first_check = checked ? first_check : 1;
    if (!checked) {
      for (std::size_t r = 0; r < refs; ++r) at.pos[r] = 1 + static_cast<int32_t>(row_start.size());
    }
    return true;
  };
  if (by_index && by_row_start(false)) return;
  // In a table where a reference printed a line among the rows, a row is found by its first
  // number, and checked after -1024: a run that prints such a line elsewhere passes, and one
  // that changes the number stops at the row instead of passing unchecked. (Where no count
  // reaches the row, the first such row.)
  if (p.index.by_value && by_row_start(true)) return;
  const double first_value = row_start.empty() ? -1.0 : p.scratch[0].tokens[0].value;
  const std::string_view table_start = first_value == 0 || first_value == 1 ? row_start : std::string_view();
  std::optional<Anchor> anchored;
  if (!same || count > 1) anchored = anchor_commands(p.refs, same ? count : 0, table_start);
  if (anchored || same) {
    if (anchored) {
      at.command.put(anchored->commands);
    } else {
      at.command.put('N');
      at.command.put_number(count);
    }
    at.counted = true;
    at.first_check = 0;
    if (anchored && anchored->by_row_start) {
      at.counted = false;
      at.first_check = 1;
      for (std::size_t r = 0; r < refs; ++r) at.pos[r] = 1 + static_cast<int32_t>(table_start.size());
    }
  }
  if (at.command.empty()) by_row_start(true);
}

CheckedField record(const Planner& p, const FieldPlan& plan, std::string_view line, const Token& t, bool by_label) {
  CheckedField f;
  const int32_t from = t.number_start > 0 ? t.number_start : t.core_start;
  f.offset = static_cast<std::size_t>(p.offsets[0]) + static_cast<std::size_t>(from - 1);
  f.length = static_cast<std::size_t>((t.number_start > 0 ? t.end : t.core_end) - from);
  if (t.number_start > 0) {
    const std::string_view field = token_text(line, t, from);
    std::size_t len = 0;
    while (len < field.size() && field[len] != ',' && field[len] != '/' && field[len] != ')' && field[len] != '\t') ++len;
    f.length = len;
  }
  f.number = plan.kind == FieldKind::kNumber;
  f.integer = plan.integer;
  f.tolerance = plan.tolerance;
  f.by_label = by_label;
  return f;
}

// The checks, each reached from where the last one left the cursor: B, W and # hops, or a
// label between the last field and this one when F finds it on this line. Put in `w.checks`.
void plan_checks(const Planner& p, PlanWork& w, const RowPlan& row, std::span<const std::string_view> lines) {
  const auto& toks = p.scratch;
  const Position& at = w.at;
  const std::size_t refs = lines.size();
  const std::size_t n = row.fields.size();
  RowChecks& out = w.checks;
  out.reset(at.pos);
  out.commands.add(at.command.view());
  if (at.rewind) {
    w.group.clear();
    w.group.add('-', kColumns);
    out.commands.add(w.group.text.view());
  }
  Positions& starts = w.starts;
  Positions& from = w.from;
  starts.resize(refs);
  bool first = true;
  std::size_t last_check = 0;
  CommandGroup& group = w.group;
  for (std::size_t k = at.first_check; k < n; ++k) {
    if (!is_checked(p.settings, row.fields[k])) continue;
    if (at.skips_label && k >= at.label_first && k <= at.label_last) continue;
    group.clear();
    from = out.pos;
    if (!first && !p.settings.words) {
      label_choices(row.fields, toks, last_check + 1, k, w.field_choices);
      for (const LabelChoice& c : w.field_choices) {
        const auto text = label_text(lines, toks, c, starts);
        if (!text || !label_found_on_line(lines, *text, out.pos, starts, w.like_first)) continue;
        group.begin_command();
        if (put_delimited(group.text, 'F', *text)) {
          group.end_command();
          for (std::size_t r = 0; r < refs; ++r) from[r] = starts[r] + static_cast<int32_t>(text->size());
          break;
        }
      }
    }
    const Token& t0 = toks[0].tokens[k];
    const int32_t target0 = t0.number_start > 0 ? t0.number_start : t0.start;
    // A word is marked past the tabs and colour codes before it and ends before those after it.
    const bool word = t0.number_start == 0;
    const int32_t lead = word ? t0.core_start - t0.start : 0;
    const int32_t span = word ? t0.core_end - t0.core_start : 0;
    const bool to_blank = !word || t0.core_end == t0.end;
    bool reached = hops_to(lines[0], from[0], t0.start, target0, w.hops);
    for (std::size_t r = 0; reached && r < refs; ++r) {
      // A line that is the first's, walked from the same column, is walked the same way.
      if (r > 0 && w.like_first[r] && from[r] == from[0]) continue;
      const Token& t = toks[r].tokens[k];
      const int32_t target = t.number_start > 0 ? t.number_start : t.start;
      // The hops end at the first reference's target: they were made so.
      const int32_t hopped = r == 0 ? target0 : apply_hops(lines[r], from[r], w.hops);
      reached = hopped == target && after_w(lines[r], target) == t.end;
      if (word) {
        reached = reached && t.core_start - t.start == lead && t.core_end - t.core_start == span &&
                  (t.core_end == t.end) == to_blank;
      }
    }
    if (!reached) {
      out.notes.put("!   not reached: ");
      put_field_name(out.notes, k);
      out.notes.put('\n');
      continue;
    }
    group.add_moves(w.hops);
    if (lead > 0) group.add('+', lead);
    group.add("<");
    if (to_blank) {
      group.add("W");
    } else {
      group.add('+', span);
    }
    group.add(row.fields[k].check);
    out.commands.add_group(group);
    for (std::size_t r = 0; r < refs; ++r) {
      const Token& t = toks[r].tokens[k];
      out.pos[r] = word ? t.core_end : t.end;
    }
    if (p.settings.record) out.recorded.push_back(record(p, row.fields[k], lines[0], t0, !at.counted));
    ++out.checks;
    first = false;
    last_check = k;
  }
}

// Comments on the fields left out: those that differ between the references, and those left
// out for what they mean (runs of fields of one meaning, such as a date, in one comment).
void note_left_out(Planner& p, const RowPlan& row) {
  const auto& plans = row.fields;
  const auto& toks = p.scratch;
  TextBuffer& d = p.draft;
  for (std::size_t k = 0; k < plans.size(); ++k) {
    const FieldPlan& f = plans[k];
    if (f.kind == FieldKind::kVaries) {
      d.put("!   varies: ", f.low, " .. ", f.high, " (");
      put_field_name(d, k);
      d.put(")\n");
      ++p.tally.varying;
    } else if (f.kind == FieldKind::kDiffers && !f.high.empty()) {
      d.put("!   differs: ", f.low, ", ", f.high, " (");
      put_field_name(d, k);
      d.put(")\n");
    } else if (f.kind == FieldKind::kLeftOut) {
      // A run of fields of one meaning with no reason of their own (a date) is one comment.
      std::size_t last = k;
      bool number = toks[0].tokens[k].number_start > 0;
      while (f.why.empty() && last + 1 < plans.size() && plans[last + 1].kind == FieldKind::kLeftOut &&
             plans[last + 1].meaning == f.meaning && plans[last + 1].why.empty()) {
        ++last;
        number = number || toks[0].tokens[last].number_start > 0;
      }
      if (number || p.settings.words) {
        d.put("!   ", meaning_name(f.meaning), ": ", f.low);
        for (std::size_t i = k + 1; i <= last; ++i) d.put(" ", plans[i].low);
        d.put(" (");
        if (last == k) {
          put_field_name(d, k);
        } else {
          d.put("fields ");
          d.put_number(static_cast<int64_t>(k + 1));
          d.put('-');
          d.put_number(static_cast<int64_t>(last + 1));
        }
        if (!f.why.empty()) d.put(", ", f.why);
        d.put(")\n");
        p.tally.left_out += static_cast<int64_t>(last - k + 1);
      }
      k = last;
    }
  }
}

void write_row(Planner& p, const RowPlan& row, std::span<const std::string_view> lines, const Position& at,
               const RowChecks& checks) {
  quote(p.draft, lines[0]);
  note_left_out(p, row);
  if (row.beyond > 0) {
    p.draft.put("!   beyond column 1024, not checked: ");
    p.draft.put_number(row.beyond);
    p.draft.put(row.beyond == 1 ? " field\n" : " fields\n");
    p.tally.beyond += row.beyond;
  }
  p.draft.put(checks.notes.view(), checks.commands.text.view(), "\n");
  p.tally.checks += checks.checks;
  p.checked.insert(p.checked.end(), checks.recorded.begin(), checks.recorded.end());
  ++p.tally.lines;
  if (at.counted) ++p.tally.counted;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    RefCursor& c = p.refs[r];
    c.has_line = true;
    c.line.assign(visible(lines[r]));
    c.like_first = p.work->like_first[r] != 0;
    c.pos = checks.pos[r];
    c.passed_count = 0;
    c.irregular_at = 0;
  }
}

}  // namespace

void pass_line(Planner& p, std::size_t ref, int64_t offset, std::size_t length, bool irregular,
               std::optional<std::string_view> line) {
  RefCursor& c = p.refs[ref];
  if (c.passed_count++ == 0) {
    c.passed_from = offset;
    c.held.restart();
  }
  c.held.add(offset, line);
  c.passed_to = offset + static_cast<int64_t>(length);
  if (irregular) c.irregular_at = c.passed_count;
}

namespace {

void plan_read_row(Planner& p, const ReadRow& read) {
  const std::span<const std::string_view> lines = read.lines;
  if (!read.same_tokens) return pass_row(p, lines);
  const std::size_t n = p.scratch[0].tokens.size();
  const RowPlan& row = read.plan;
  if (read.notice) {
    if (std::any_of(row.fields.begin(), row.fields.end(), [&](const FieldPlan& f) { return is_checked(p.settings, f); })) {
      quote(p.draft, lines[0]);
      p.draft.put("!   left out: a warning or a note, which another good run may print elsewhere or not at all\n");
    }
    return pass_row(p, lines);
  }
  const bool by_index = follow_index(p.index, p.scratch[0], row);

  std::size_t first_check = n;
  for (std::size_t k = 0; k < n && first_check == n; ++k) {
    if (is_checked(p.settings, row.fields[k])) first_check = k;
  }
  PlanWork& w = *p.work;
  w.like_first.resize(lines.size());
  for (std::size_t r = 0; r < lines.size(); ++r) w.like_first[r] = r == 0 || lines[r] == lines[0];
  const Position& at = w.at;
  const RowChecks& checks = w.checks;
  w.at.reset(lines.size());
  w.checks.checks = 0;
  if (first_check < n) {
    choose_position(p, w, row, lines, first_check, by_index);
    if (at.by_value) p.index.by_value = true;
    if (!at.command.empty()) plan_checks(p, w, row, lines);
    // Found by its first number, a row may keep nothing else to check (a size beside its
    // timings): it is reached another way, and that number is its check. A row that is its
    // running index alone is not: counting lines to it would let a line printed inside the
    // list stop the run.
    if (checks.checks == 0 && at.first_check > first_check && !(by_index && n == 1)) {
      choose_position(p, w, row, lines, first_check, false, false);
      if (!at.command.empty()) plan_checks(p, w, row, lines);
    }
  }
  if (checks.checks == 0) {
    if (row.any_left_out) {
      quote(p.draft, lines[0]);
      p.draft.put("!   left out, nothing on it to check\n");
      note_left_out(p, row);
    } else if (!at.command.empty() && at.first_check >= n) {
      // A row that is its running index alone: the F that would find it is all there is.
      quote(p.draft, lines[0]);
      p.draft.put("!   left out, nothing on it to check but the index that finds it\n");
    }
    return pass_row(p, lines);
  }
  write_row(p, row, lines, at, checks);
}

}  // namespace

Planner::Planner(const Settings& s, std::size_t references)
    : settings(s), refs(references), scratch(references), offsets(references, 0), work(std::make_unique<PlanWork>()) {}

Planner::~Planner() = default;

void plan_row(Planner& p, ReadRow& row) {
  p.scratch.swap(row.tokens);
  p.offsets.swap(row.offsets);
  plan_read_row(p, row);
  p.scratch.swap(row.tokens);
  p.offsets.swap(row.offsets);
}

}  // namespace draft
