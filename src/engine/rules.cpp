// The rules of the language that are not small enough to be inline.
#include "engine/rules.h"

namespace engine {

int32_t found_column(textio::TextView line, int32_t column, textio::TextView text) {
  const int32_t from = std::max(column, 1);
  if (from > kLastColumn) return 0;
  const int32_t c = textio::search(textio::part(line, from, kLastColumn), text);
  return c > 0 ? from + c - 1 : 0;
}

}  // namespace engine
