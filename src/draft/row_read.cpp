// Reading a row: tokens, meanings, field plans, and the heading the next rows are read with.
#include "draft/row_read.h"

#include <algorithm>
#include <span>

#include "draft/line_view.h"

namespace draft {
namespace {

// Whether a line is a rule: no letter and no digit, only dashes, equals signs and the like.
bool is_rule_line(std::string_view line) {
  return std::none_of(line.begin(), line.end(), [](char c) { return textio::is_letter(c) || textio::is_digit(c); });
}

// The column heading the rows below it are read with: set by a line of words only, ended by
// an empty line, or by a rule line after its rows (the line under a table's last row, before
// a line that is no row of it).
void follow_heading(Heading& heading, std::string_view line, const LineTokens& toks, bool is_heading_line) {
  if (toks.tokens.empty()) {
    heading.active = false;
  } else if (is_heading_line) {
    heading.line.assign(visible(line));
    heading.tokens = toks;
    heading.active = true;
    heading.rows_seen = false;
  } else if (is_rule_line(line)) {
    if (heading.rows_seen) heading.active = false;
  } else {
    heading.rows_seen = true;
  }
}

// The key of a quantity: the shape of its line and its field.
uint64_t pooled_key(uint64_t shape, std::size_t field) {
  return shape ^ (static_cast<uint64_t>(field + 1) * 0x9E3779B97F4A7C15ull);
}

// Whole numbers side by side with nothing between them ("Histogram: 7 7 21 20 38") are the
// counts of one distribution: when some of them vary between the references, those that
// agree do so by chance (how many ranks fell in a bin), and are left out with them.
void leave_out_counts_beside_varying_ones(const Settings& s, const std::vector<LineTokens>& toks,
                                          std::vector<FieldPlan>& fields) {
  if (!s.checks(Meaning::kMeasurement)) {
    auto whole = [&](std::size_t k) {
      return std::all_of(toks.begin(), toks.end(), [&](const LineTokens& t) {
        const Token& x = t.tokens[k];
        return x.number_start == x.start && x.integer_form;
      });
    };
    const std::size_t n = fields.size();
    for (std::size_t k = 0; k < n;) {
      std::size_t e = k;
      while (e < n && whole(e)) ++e;
      if (e - k >= 2 && std::any_of(fields.begin() + static_cast<std::ptrdiff_t>(k),
                                    fields.begin() + static_cast<std::ptrdiff_t>(e),
                                    [](const FieldPlan& f) { return f.kind == FieldKind::kVaries; })) {
        for (std::size_t j = k; j < e; ++j) {
          if (fields[j].kind != FieldKind::kNumber) continue;
          fields[j].kind = FieldKind::kLeftOut;
          fields[j].meaning = Meaning::kMeasurement;
          fields[j].why = "a count beside counts that vary";
        }
      }
      k = e + 1;
    }
  }
}

// The plan of each field of a row whose tokens mean `meaning`, the first that any reference
// gives them (`why` tells what named them so).
void plan_fields(const Settings& s, std::span<const std::string_view> lines, const std::vector<LineTokens>& toks,
                 const std::vector<Meaning>& meaning, const std::vector<std::string>& why, bool verdict_line,
                 std::unordered_map<uint64_t, double>& pooled_map, ToleranceMemo& memo, RowPlan& row) {
  const std::size_t n = toks[0].tokens.size();
  row.fields.resize(n);
  row.beyond = toks[0].beyond;
  row.any_left_out = false;
  // The spreads of this line's quantities before: looked up only when some were seen, and
  // kept only when the references differ on this line.
  const bool differs = std::any_of(lines.begin() + 1, lines.end(), [&](std::string_view l) { return l != lines[0]; });
  const uint64_t shape = differs || !pooled_map.empty() ? shape_hash(lines[0], toks[0]) : 0;
  // Lines the same in every reference (and so their tokens) plan as the first line alone does:
  // a plan looks at the values the references show, not at how many show each.
  const std::span<const std::string_view> planned = differs ? lines : lines.first(1);
  for (std::size_t k = 0; k < n; ++k) {
    FieldPlan& f = row.fields[k];
    double pooled = 0.0;
    if (!pooled_map.empty() && toks[0].tokens[k].number_start > 0) {
      if (const auto it = pooled_map.find(pooled_key(shape, k)); it != pooled_map.end()) pooled = it->second;
    }
    plan_field(s, planned, toks, k, meaning[k], why[k], verdict_line, pooled, memo, f);
    if (f.relative_spread > pooled) pooled_map[pooled_key(shape, k)] = f.relative_spread;
    if (f.kind == FieldKind::kCut) ++row.beyond;
  }
  leave_out_counts_beside_varying_ones(s, toks, row.fields);
  // Where other numbers of the line vary (a step's energies, a run's pressures), one whose
  // references happen to differ by only a step of its last digit varies as they do: two runs
  // seldom come that close by chance, but a line of many such numbers often has one that does.
  const bool varies = std::any_of(row.fields.begin(), row.fields.end(),
                                  [](const FieldPlan& f) { return f.kind == FieldKind::kVaries; });
  for (FieldPlan& f : row.fields) {
    if (varies && f.kind == FieldKind::kNumber && f.last_digits_only) f.kind = FieldKind::kVaries;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const FieldPlan& f = row.fields[k];
    if (f.kind == FieldKind::kVaries || (f.kind == FieldKind::kLeftOut && toks[0].tokens[k].number_start > 0)) {
      row.any_left_out = true;
    }
  }
}

}  // namespace

void follow_passed_line(RowReader& reader, std::string_view line) {
  if (std::all_of(line.begin(), line.end(), is_blank)) reader.heading.active = false;
}

void read_row(RowReader& reader, ReadRow& row) {
  const std::span<const std::string_view> lines = row.lines;
  auto& toks = row.tokens;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    // Most lines of a row are the same in every reference: their tokens are too.
    if (r > 0 && lines[r] == lines[0]) {
      toks[r] = toks[0];
    } else {
      tokenize(lines[r], toks[r]);
    }
  }
  const std::size_t n = toks[0].tokens.size();
  row.same_tokens = true;
  for (std::size_t r = 1; r < lines.size(); ++r) {
    if (toks[r].tokens.size() != n || toks[r].beyond != toks[0].beyond) row.same_tokens = false;
  }
  row.notice = false;
  if (!row.same_tokens) return;
  std::vector<Meaning>& meaning = row.meanings;
  std::vector<std::string>& why = row.why;
  // The first line's meanings as they are (a plain token has no reason), then those that the
  // other lines give where it gives none.
  LineFacts facts;
  read_meanings_memoised(reader.meaning_memo, lines[0], toks[0], reader.heading, meaning, why, facts,
                         reader.meaning_scratch);
  std::vector<Meaning>& m = reader.line_meanings;
  std::vector<std::string>& w = reader.line_why;
  for (std::size_t r = 1; r < lines.size(); ++r) {
    // A line the same as an earlier reference's means what that one does.
    if (std::find(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(r), lines[r]) !=
        lines.begin() + static_cast<std::ptrdiff_t>(r)) {
      continue;
    }
    LineFacts other;
    read_meanings_memoised(reader.meaning_memo, lines[r], toks[r], reader.heading, m, w, other, reader.meaning_scratch);
    for (std::size_t k = 0; k < n; ++k) {
      if (meaning[k] == Meaning::kPlain && m[k] != Meaning::kPlain) {
        meaning[k] = m[k];
        why[k].swap(w[k]);
      }
    }
  }
  row.verdict_line = facts.verdict;
  row.notice = facts.notice;
  follow_heading(reader.heading, lines[0], toks[0], facts.heading);
}

void classify_row(RowClassifier& classifier, ReadRow& row) {
  if (!row.same_tokens) return;
  plan_fields(classifier.settings, row.lines, row.tokens, row.meanings, row.why, row.verdict_line, classifier.pooled,
              classifier.tolerance_texts, row.plan);
}

}  // namespace draft
