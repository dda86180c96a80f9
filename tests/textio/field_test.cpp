#include "textio/field.h"

#include <gtest/gtest.h>

#include <string>

namespace textio {
namespace {

TEST(Field, AssignPadsAndCuts) {
  Field<32> name;
  assign(name, "abc");
  EXPECT_EQ(name.bytes, "abc");
  EXPECT_EQ(name.view().length(), 32);
  EXPECT_EQ(name.at(4), ' ');
  assign(name, std::string(40, 'x'));
  EXPECT_EQ(name.bytes, std::string(32, 'x'));
}

}  // namespace
}  // namespace textio
