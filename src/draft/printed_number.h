// How a number field was printed: the step of its last digit, its significant digits, and the
// decimal it shows, in one pass over its text.
#pragma once

#include <string_view>

namespace draft {

// Every decimal of this many significant digits or fewer reads as a double that writes back,
// to as many digits, as the same decimal ...
inline constexpr int kShownDigits = 15;
// ... within these powers of ten, well inside the range of normal doubles.
inline constexpr int kShownDecades = 300;

// The decimal a number text shows: its significant digits, without leading and trailing zeros
// (none for a zero), times ten to `exponent`; a view of the text. `taken` when the text is in a
// form the validator reads that is taken apart here ("-12.50", ".5e-3", "2.5D+01", "1.0+5",
// "7)") and shows at most kShownDigits significant digits; the rest holds nothing otherwise.
struct ShownDecimal {
  std::string_view significant;  // of the text: from the first nonzero digit to the last, a period among them
  int count = 0;                 // the digits in it
  int exponent = 0;              // the power of ten of the last
  bool negative = false;
  bool taken = false;
};

// The decimal of a number text (see printed_form).
ShownDecimal shown_decimal(std::string_view number);

// How a number was printed: the value of one unit in its last digit, how many significant
// digits it shows, and whether it is a whole number written with a trailing period ("843345606.").
struct PrintedForm {
  double step = 1.0;     // 0.01 for "12.47", 1e-9 for "0.1261126592633E+04", 1 for "42"
  int digits = 0;        // significant digits: 4 for "12.47", 3 for "0.00123", 0 for a zero
  int decimals = 0;      // digits after the period: 2 for "12.47", 5 for "0.00123", 3 for "1.234E+05"
  bool exponent = false; // written with an exponent
  bool whole_with_period = false;
};

// The printed form of a number text as the validator reads it (a number field, without the
// prefix before its number), and in the same pass the decimal it shows.
PrintedForm printed_form(std::string_view number);
PrintedForm printed_form(std::string_view number, ShownDecimal& shown);

}  // namespace draft
