// Found by fuzzing the trainer (fuzz/trainer_fuzz.cpp): a "(server_param " message with
// "ball_speed_max" 2 made the drill's speed range a single value, and the draw never returned.
#include <gtest/gtest.h>

#include <boost/random/uniform_real.hpp>
#include <cmath>
#include <limits>

#include "orvik/random.h"

namespace {

typedef orvik::UniformRNG<boost::uniform_real<double> > RealRNG;

TEST(UniformRNGRegression, RangesWithoutRoomGiveTheirMinimumAndTakeOneEngineOutput) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double min;
        double max;
    } cases[] = {{2.0, 2.0}, {0.0, 0.0}, {2.0, inf}, {-inf, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " " << c.max);
        orvik::RandomEngine::instance().seed(7);
        RealRNG rng(c.min, c.max);
        EXPECT_EQ(c.min, rng());

        // The engine moved on by exactly one output.
        orvik::RandomEngine::instance().seed(7);
        orvik::RandomEngine::instance().get()();
        const auto expected_next = orvik::RandomEngine::instance().get()();
        orvik::RandomEngine::instance().seed(7);
        RealRNG again(c.min, c.max);
        again();
        EXPECT_EQ(expected_next, orvik::RandomEngine::instance().get()());
    }
}

TEST(UniformRNGRegression, NaNBoundIsGivenBackWithoutLooping) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RealRNG rng(2.0, nan);
    EXPECT_EQ(2.0, rng());
}

}  // namespace
