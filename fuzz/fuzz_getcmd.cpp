// The instruction reader on an instruction file of arbitrary bytes.
//
// getcmd is called until the run would end, and every command it delivers is checked: the letter
// is upper-cased and never a comment, the rest of the line is left-adjusted, every field holds at
// most its columns, the command text begins with the letter, and the argument fields of the
// command's class hold what they can. Each delivered command consumes input, so the calls are
// bounded by the size of the file; the run ends only with the error stop (8) at the end of the
// instructions or with an unreadable > argument (24, 59, 64). The file is never changed.
#include <fcntl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "inputfile.h"
#include "require.h"
#include "textio/numread.h"
#include "textio/termination.h"

namespace {

using fuzzing::require;
using engine::Module;
using engine::VSTATE;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

template <int32_t N>
bool fits(const textio::Field<N>& field) {
  return field.bytes.size() <= static_cast<std::size_t>(N);
}

void check_count(const VSTATE& v) {
  require(v.IOS == textio::NumStatus::kOk || v.IOS == textio::NumStatus::kEndOfText || v.IOS == textio::NumStatus::kConversion,
          "a count reads with status 0, -1 or 64");
  require(v.NUM >= 0, "a count is never negative");
  const std::string_view digits = textio::trim(v.CMDTEXT.view()).substr(1);
  for (const char c : digits) require(is_digit(c), "the command text of a count is its letter and digits");
  require((v.IOS == textio::NumStatus::kEndOfText) == digits.empty(), "a count without digits is end of data");
}

void check_text(const VSTATE& v) {
  require(v.TLEN == -3 || v.TLEN == -2 || (v.TLEN >= 0 && v.TLEN <= 1021),
          "TLEN is -3, -2 or the length of a text between delimiters");
  require(textio::is_blank(textio::part(v.TSTRING.view(), std::max(v.TLEN, 0) + 1, 1024)),
          "TSTRING holds nothing after its first TLEN columns");
}

void check_delivered(const Module& m, const VSTATE& v) {
  require(!(v.CMD >= 'a' && v.CMD <= 'z'), "the command letter is upper-cased");
  require(v.CMD != '!', "a comment is never delivered");
  require(v.CMD != ' ', "a blank is never a command");
  require(fits(m.CMDLINE) && fits(v.CMDTEXT) && fits(v.TSTRING), "fields hold at most their columns");
  require(textio::is_blank(m.CMDLINE.view()) || m.CMDLINE.at(1) != ' ', "the rest of the line is left-adjusted");
  require(textio::is_blank(v.CMDTEXT.view()) || v.CMDTEXT.at(1) == v.CMD, "the command text begins with the letter");
  switch (v.CMD) {
    case '+': case '-': case 'N': case 'P':
      check_count(v);
      break;
    case 'F': case '=': case 'R':
      check_text(v);
      break;
    case '>':
      require(std::isfinite(v.TVALUE) && std::isfinite(v.TOL), "a target and a tolerance are finite");
      break;
    default:
      require(textio::trim(v.CMDTEXT.view()).size() == 1, "the command text of a plain command is its letter");
  }
}

const fuzzing::InputFile& instructions() {
  static const fuzzing::InputFile file("instructions");
  return file;
}

int dev_null() {
  static const int fd = ::open("/dev/null", O_WRONLY);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  instructions().set(bytes);
  {
    Module m;
    m.out = textio::Out{dev_null(), dev_null(), false};
    textio::Field<260> name;
    textio::assign(name, instructions().name);
    require(!textio::open_line_file(m.instructions, textio::kUnitInstructionFile, name.view()),
            "an existing instruction file opens");
    VSTATE v;
    for (std::size_t calls = 0;; ++calls) {
      require(calls <= size, "every command delivered consumes a byte of the file");
      if (const textio::RunEnd end = engine::getcmd(m, v)) {
        require(*end == 8 || *end == 24 || *end == 59 || *end == 64,
                "the instructions end with stop code 8 or an unreadable > argument");
        break;
      }
      check_delivered(m, v);
    }
  }
  require(instructions().holds(bytes), "the instruction file is unchanged");
  return 0;
}
