// Escaping for the machine-read formats: any bytes come through JSON strings, markup and
// workflow commands and read back, checked on random byte strings against small decoders
// written from the formats' rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "explain/escape.h"
#include "support/random.h"

namespace explain {
namespace {

constexpr int kRandomStrings = 20000;

// Random bytes, biased towards what needs escaping: quotes, backslashes, controls, '%', ':',
// ',', '&', '<', and whole and cut UTF-8 sequences.
std::string random_bytes(uint64_t& state) {
  static const std::string kPieces[] = {"\"", "\\", "\n", "\r", "\t", "%", ":", ",", "&", "<", ">", "'",
                                        "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc3", "\xe2\x82",
                                        "\xed\xa0\x80", "\xc0\xaf", "\x80", "\xff", "\x7f", std::string(1, '\0'),
                                        "%0A", "\\udc80", "&amp;", "a", "Z", " "};
  std::string s;
  const int n = static_cast<int>(testsupport::advance(state) >> 59);  // 0..31 pieces
  for (int i = 0; i < n; ++i) {
    const uint64_t draw = testsupport::advance(state) >> 33;
    if (draw % 3 == 0) {
      s += static_cast<char>(draw >> 8);  // any byte
    } else {
      s += kPieces[(draw >> 8) % std::size(kPieces)];
    }
  }
  return s;
}

// Appends code point cp as UTF-8, or the byte itself for U+DC80..U+DCFF (surrogateescape).
void put_code_point(std::string& out, uint32_t cp) {
  if (cp >= 0xdc80 && cp <= 0xdcff) {
    out += static_cast<char>(cp - 0xdc00);
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// A JSON string literal decoded; false when it breaks the grammar (a raw control, a bad escape).
bool decode_json(std::string_view literal, std::string& out) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return false;
  const std::string_view body = literal.substr(1, literal.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c < 0x20 || c == '"') return false;
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    if (++i >= body.size()) return false;
    switch (body[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        if (i + 4 >= body.size()) return false;
        const uint32_t cp = static_cast<uint32_t>(std::stoul(std::string(body.substr(i + 1, 4)), nullptr, 16));
        put_code_point(out, cp);
        i += 4;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = utf8_sequence_length(s.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

TEST(ExplainEscape, Utf8Sequences) {
  const struct {
    std::string_view bytes;
    std::size_t length;
  } cases[] = {{"a", 1},           {"\xc3\xa9", 2},        {"\xe2\x82\xac", 3}, {"\xf0\x9f\x98\x80", 4},
               {"\xc0\xaf", 0},    // overlong '/'
               {"\xe0\x80\xaf", 0}, {"\xed\xa0\x80", 0},  // a surrogate
               {"\xf4\x90\x80\x80", 0},                    // past U+10FFFF
               {"\xc3", 0},        {"\xe2\x82", 0},        {"\x80", 0},         {"\xff", 0}};
  for (const auto& c : cases) EXPECT_EQ(utf8_sequence_length(c.bytes), c.length) << testing::PrintToString(c.bytes);
}

TEST(ExplainEscape, JsonStringsGiveBackEveryByte) {
  uint64_t state = 20;
  for (int i = 0; i < kRandomStrings; ++i) {
    const std::string original = random_bytes(state);
    std::string literal;
    append_json_string(literal, original);
    ASSERT_TRUE(valid_utf8(literal)) << testing::PrintToString(original);
    std::string back;
    ASSERT_TRUE(decode_json(literal, back)) << literal;
    ASSERT_EQ(back, original) << literal;
  }
}

TEST(ExplainEscape, MarkupIsWellFormedAndGivesBackText) {
  uint64_t state = 21;
  for (int i = 0; i < kRandomStrings; ++i) {
    const std::string original = random_bytes(state);
    for (const MarkupPlace place : {MarkupPlace::kText, MarkupPlace::kAttribute}) {
      std::string markup;
      append_markup(markup, original, place);
      ASSERT_TRUE(valid_utf8(markup)) << testing::PrintToString(original);
      // Nothing a parser would read as markup, no control XML refuses, no raw CR; in an
      // attribute no raw line feed or tab either.
      for (const char c : markup) {
        const auto u = static_cast<unsigned char>(c);
        ASSERT_TRUE(c != '<' && c != '>' && c != '"' && c != '\'' && c != '\r') << markup;
        ASSERT_TRUE(u >= 0x20 || (place == MarkupPlace::kText && (c == '\n' || c == '\t'))) << markup;
      }
      // Decoded (references, then \xNN for what XML cannot hold), the bytes come back.
      std::string back;
      for (std::size_t at = 0; at < markup.size();) {
        if (markup[at] == '&') {
          const std::size_t end = markup.find(';', at);
          ASSERT_NE(end, std::string::npos) << markup;
          const std::string name = markup.substr(at + 1, end - at - 1);
          if (name == "amp") back += '&';
          else if (name == "lt") back += '<';
          else if (name == "gt") back += '>';
          else if (name == "quot") back += '"';
          else if (name.starts_with('#')) back += static_cast<char>(std::stoi(name.substr(1)));
          else FAIL() << "unknown reference &" << name << "; in " << markup;
          at = end + 1;
        } else if (markup.compare(at, 2, "\\x") == 0 && at + 4 <= markup.size() &&
                   isxdigit(static_cast<unsigned char>(markup[at + 2])) &&
                   isxdigit(static_cast<unsigned char>(markup[at + 3])) &&
                   // "\x" written by the original text stays as it is.
                   original.find(markup.substr(at, 4)) == std::string::npos) {
          back += static_cast<char>(std::stoi(markup.substr(at + 2, 2), nullptr, 16));
          at += 4;
        } else {
          back += markup[at++];
        }
      }
      ASSERT_EQ(back, original) << markup;
    }
  }
}

TEST(ExplainEscape, WorkflowCommandsKeepTheirLineAndSeparators) {
  uint64_t state = 22;
  const auto decode = [](std::string_view escaped) {
    std::string back;
    for (std::size_t at = 0; at < escaped.size(); ++at) {
      if (escaped[at] == '%' && at + 2 < escaped.size()) {
        back += static_cast<char>(std::stoi(std::string(escaped.substr(at + 1, 2)), nullptr, 16));
        at += 2;
      } else {
        back += escaped[at];
      }
    }
    return back;
  };
  for (int i = 0; i < kRandomStrings; ++i) {
    const std::string original = random_bytes(state);
    std::string data;
    append_workflow_data(data, original);
    ASSERT_EQ(data.find_first_of("\r\n"), std::string::npos) << data;
    ASSERT_EQ(decode(data), original) << data;
    std::string property;
    append_workflow_property(property, original);
    ASSERT_EQ(property.find_first_of("\r\n:,"), std::string::npos) << property;
    ASSERT_EQ(decode(property), original) << property;
  }
}

}  // namespace
}  // namespace explain
