// The keys of two references taken side by side, stretch by stretch on two threads, are the
// keys of each taken alone, whatever the references share; and a reference that changed since
// it was loaded is keyed as it is now.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "draft/reference.h"
#include "draft/shapes.h"
#include "support/temp_dir.h"

namespace draft {
namespace {

// Lines of a few kinds, their numbers drawn at random.
std::string generated_line(std::mt19937& rng) {
  static const char* const kKinds[] = {" Iter %d residual %d.5E-08 norm %d.25", "  %d  %d.125  -%d.5",
                                       " Total energy = %d.75 hartree", " step %d time= %d.5 dt= %dE-04 cfl 0.%d",
                                       " WARNING: node%d is slow", ""};
  char line[128];
  const int a = static_cast<int>(rng() % 1000), b = static_cast<int>(rng() % 100), c = static_cast<int>(rng() % 10);
  std::snprintf(line, sizeof line, kKinds[rng() % 6], a, b, c);
  return line;
}

void expect_side_by_side_keys_alone(const testsupport::TempDir& dir, const std::string& text_a,
                                    const std::string& text_b, const std::string& what) {
  std::vector<Reference> refs(2);
  ASSERT_FALSE(load_reference(dir.write("a.out", text_a), refs[0])) << what;
  ASSERT_FALSE(load_reference(dir.write("b.out", text_b), refs[1])) << what;
  Shapes a, b;
  shapes_side_by_side(refs[0], refs[1], a, b);
  const Shapes alone_a = shapes(refs[0]), alone_b = shapes(refs[1]);
  EXPECT_EQ(a.exact, alone_a.exact) << what;
  EXPECT_EQ(a.coarse, alone_a.coarse) << what;
  EXPECT_EQ(b.exact, alone_b.exact) << what;
  EXPECT_EQ(b.coarse, alone_b.coarse) << what;
  EXPECT_EQ(static_cast<int64_t>(a.exact.size()), refs[0].lines) << what;
}

TEST(DraftShapes, SideBySideTheKeysAreThoseOfEachReferenceAlone) {
  testsupport::TempDir dir;
  std::mt19937 rng(23);
  const auto marked = static_cast<std::size_t>(kMarkedLines);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 3 * marked + 100; ++i) lines.push_back(generated_line(rng));
  auto joined = [](const std::vector<std::string>& ls) {
    std::string text;
    for (const std::string& l : ls) text += l + "\n";
    return text;
  };
  // The second reference: the same lines, some of them changed, lines inserted or dropped near
  // the start (so that every stretch after it pairs other lines), or far longer or shorter.
  std::vector<std::string> changed = lines, inserted = lines, shorter(lines.begin(), lines.begin() + 1000);
  for (std::size_t i = 0; i < changed.size(); i += 10) changed[i] = generated_line(rng);
  inserted.insert(inserted.begin() + 50, 3, " an extra line 1");
  std::vector<std::string> longer = lines;
  longer.insert(longer.end(), lines.begin(), lines.end());
  const struct {
    std::vector<std::string> b;
    const char* what;
  } cases[] = {
      {lines, "the same"}, {changed, "every tenth line changed"}, {inserted, "lines inserted near the start"},
      {shorter, "shorter by stretches"}, {longer, "longer by stretches"},
  };
  for (const auto& c : cases) {
    expect_side_by_side_keys_alone(dir, joined(lines), joined(c.b), c.what);
    expect_side_by_side_keys_alone(dir, joined(c.b), joined(lines), std::string(c.what) + ", swapped");
  }
  // Without a line feed at the end; a line of byte 26 that ends the text.
  expect_side_by_side_keys_alone(dir, joined(lines) + "last 1", joined(lines), "a last line without a line feed");
  std::vector<std::string> ended = changed;
  ended.insert(ended.begin() + static_cast<std::ptrdiff_t>(marked + 7), "\x1a");
  expect_side_by_side_keys_alone(dir, joined(lines), joined(ended), "byte 26");
}

TEST(DraftShapes, AReferenceRewrittenSinceItWasLoadedIsKeyedAsItIsNow) {
  testsupport::TempDir dir;
  std::string text_a, text_b;
  for (int64_t i = 0; i < 2 * kMarkedLines + 10; ++i) {
    text_a += " step " + std::to_string(i) + " residual 1.5e-3\n";
    text_b += i % 2 == 0 ? " step 12 residual 1.5e-3 and more\n" : "x\n";  // another count of lines
  }
  text_b.resize(text_a.size(), 'y');
  std::vector<Reference> refs(2);
  const std::string b = dir.write("b.out", text_a);
  ASSERT_FALSE(load_reference(dir.write("a.out", text_a), refs[0]));
  ASSERT_FALSE(load_reference(b, refs[1]));
  dir.write("b.out", text_b);  // the same size, other lines
  Shapes keys_a, keys_b;
  shapes_side_by_side(refs[0], refs[1], keys_a, keys_b);
  EXPECT_EQ(keys_b.exact, shapes(refs[1]).exact);
  EXPECT_NE(static_cast<int64_t>(keys_b.exact.size()), refs[1].lines);
  EXPECT_EQ(keys_a.exact, shapes(refs[0]).exact);
}

}  // namespace
}  // namespace draft
