#ifndef ORVIK_TESTS_SUPPORT_SERVER_MODEL_FIXTURE_H
#define ORVIK_TESTS_SUPPORT_SERVER_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"

namespace orvik_test {

// Puts the process-wide server model (ServerParam, PlayerParam, PlayerTypeSet) back to its
// start-up state, in the order the type registry needs.
inline void resetServerModel() {
    orvik::ServerParam::instance().resetForTest();
    orvik::PlayerParam::instance().resetForTest();
    orvik::PlayerTypeSet::instance().resetForTest();
}

// The fixture of every unit test that reads or changes the server model: each test starts from
// the start-up state and leaves it behind, so the tests pass alone and in any order
// (--gtest_shuffle). A derived fixture that overrides SetUp or TearDown calls these first.
class ServerModelTest : public ::testing::Test {
  protected:
    void SetUp() override { resetServerModel(); }
    void TearDown() override { resetServerModel(); }
};

}  // namespace orvik_test

#endif
