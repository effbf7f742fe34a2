/*
 * Checks that a protocol fixture reads back and starts with "(init ok)".
 */
#include <gtest/gtest.h>

#include "support/fixtures.h"

TEST(Fixtures, SamplesAreReadable) {
    EXPECT_EQ(orvik_test::readFixture("protocol-13/init_reply_trainer.txt").rfind("(init ok)", 0), 0u);
}
