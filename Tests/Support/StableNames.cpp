// Compiled into every test program (not the library), as a case of the program's own: ctest names a
// parameterised case by its parameter as the program prints it, and a parameter that prints as its raw bytes
// (an address among them) names the case differently on every build.
#include <gtest/gtest.h>

#include <string>

namespace {

// The program's name as the case's suite: each program has its own case, and their ctest names differ.
#define QIV_PROGRAM_TEST(program, name) TEST(program, name)

QIV_PROGRAM_TEST(QIV_TEST_PROGRAM, EveryParameterisedCaseIsNamedByWordsNotBytes) {
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!test.value_param()) continue;
      const std::string printed = test.value_param();
      EXPECT_EQ(printed.find("-byte object <"), std::string::npos)
          << suite.name() << "." << test.name() << " is listed as " << printed << " (give its parameter a PrintTo)";
    }
  }
}

}  // namespace
