// Command-line options: GNU-style long options (also as --option=value), -o, and "--".
#include "draft/options.h"

#include <charconv>
#include <cmath>

namespace draft {
namespace {

// The whole text must be one finite number of 0 or more: "5x" fails because reading stops before
// the x, and "inf" parses but fails the finite test. On failure `value` keeps what it held.
bool parse_amount(std::string_view text, double& value) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0) return false;
  value = v;
  return true;
}

}  // namespace

// Reads left to right and returns at the first error, with the options read so far still in
// `parsed`, so a caller has to look at `error` first. A repeated --output, --name, --rel or --abs
// keeps the last value, while references, --lines, --skip and --check add up.
ParsedOptions parse_options(std::span<const std::string_view> args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool only_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone "-" and an empty argument count as references, as does everything after "--", even if
    // it starts with a dash.
    if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
      o.references.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    std::string_view key = arg;
    std::string_view inline_value;
    bool has_inline = false;
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        key = arg.substr(0, eq);
        inline_value = arg.substr(eq + 1);
        has_inline = true;
      }
    } else if (arg.starts_with("-o") && arg.size() > 2) {
      // Only long options split at '=': "-oout.txt" gives "out.txt", but "-o=x" gives "=x".
      key = "-o";
      inline_value = arg.substr(2);
      has_inline = true;
    }
    // Without an inline value this takes the next argument, whatever it looks like, and moves `i`
    // past it so the loop doesn't read it again. "--name=" counts as having a value, the empty
    // one.
    auto value = [&](std::string_view& out) {
      if (has_inline) {
        out = inline_value;
        return true;
      }
      if (i + 1 >= args.size()) {
        parsed.error = "option " + std::string(key) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto flag = [&](bool& target) {
      if (has_inline) {
        parsed.error = "option " + std::string(key) + " takes no value";
        return false;
      }
      target = true;
      return true;
    };
    std::string_view v;
    if (key == "--help" || key == "-h") {
      if (!flag(o.help)) return parsed;
    } else if (key == "--color" || key == "--colour") {
      // Alone, the option asks for colour; with a value, it names when.
      const auto named = has_inline ? textio::color_mode_named(inline_value) : textio::ColorMode::kAlways;
      // The value comes only after '=': in "--color never" the word is left for the loop, which
      // takes it as a reference.
      if (!named) {
        parsed.error = "invalid argument '" + std::string(inline_value) +
                       "' for '--color' (valid arguments are 'auto', 'always', 'never')";
        return parsed;
      }
      o.color = *named;
    } else if (key == "--version") {
      if (!flag(o.version)) return parsed;
    } else if (key == "--force") {
      if (!flag(o.force)) return parsed;
    } else if (key == "--words") {
      if (!flag(o.settings.words)) return parsed;
    } else if (key == "-o" || key == "--output") {
      if (!value(v)) return parsed;
      o.output = v;
    } else if (key == "--rel" || key == "--abs") {
      if (!value(v)) return parsed;
      double amount = 0;
      if (!parse_amount(v, amount)) {
        parsed.error = "option " + std::string(key) + ": not a number of 0 or more: '" + std::string(v) + "'";
        return parsed;
      }
      (key == "--rel" ? o.settings.rel : o.settings.abs) = amount;
    } else if (key == "--check") {
      if (!value(v)) return parsed;
      // Cuts one name per turn: "date,host" gives "date", then "host". An empty list or a trailing
      // comma adds nothing.
      for (std::string_view rest = v; !rest.empty();) {
        const auto comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (name == "all") {
          o.settings.check_kinds = ~0u;
        } else if (const Meaning m = meaning_named(name); m != Meaning::kPlain) {
          o.settings.check_kinds |= 1u << static_cast<unsigned>(m);
        } else {
          parsed.error = "option --check: unknown kind '" + std::string(name) +
                         "' (date, host, id, path, user, unit, measurement, configuration, ordinal or all)";
          return parsed;
        }
      }
    } else if (key == "--lines" || key == "--skip") {
      if (!value(v)) return parsed;
      (key == "--lines" ? o.lines : o.skip).emplace_back(v);
    } else if (key == "--name") {
      if (!value(v)) return parsed;
      o.name = v;
    } else {
      parsed.error = "unknown option " + std::string(arg);
      return parsed;
    }
  }
  // Checked after the loop because --help and --version, which need no reference, may come
  // anywhere.
  if (!o.help && !o.version && o.references.empty()) parsed.error = "no reference given";
  return parsed;
}

// The directory goes first, so a dot in it can't cut the name: "v1.2/run.a.log" gives "run.a". A
// leading dot is no extension: ".log" stays whole.
std::string name_from_path(std::string_view path) {
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (const auto dot = path.rfind('.'); dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

}  // namespace draft
