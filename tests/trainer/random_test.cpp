/*
 * Tests the shared random engine and the uniform generator built on it: seeding repeats the
 * sequence, each draw scales one engine output into the half-open range, and every generator draws
 * from the one engine.
 */
#include "orvik/random.h"

#include <gtest/gtest.h>

#include <boost/random/uniform_real.hpp>

using orvik::RandomEngine;

namespace {

typedef orvik::UniformRNG<boost::uniform_real<double> > RealRNG;

}  // namespace

TEST(RandomEngineTest, OneInstanceWhoseSeedMakesTheSequenceRepeatable) {
    EXPECT_EQ(&RandomEngine::instance(), &RandomEngine::instance());
    RandomEngine::instance().seed(1234u);
    const auto a = RandomEngine::instance().get()();
    const auto b = RandomEngine::instance().get()();
    RandomEngine::instance().seed(1234u);
    EXPECT_EQ(a, RandomEngine::instance().get()());
    EXPECT_EQ(b, RandomEngine::instance().get()());
}

TEST(UniformRNGTest, EachDrawScalesOneEngineOutputIntoTheRange) {
    RandomEngine::instance().seed(42u);
    // The copy starts in the same state as the shared engine, so it can replay the outputs each
    // draw will consume.
    RandomEngine::engine_type copy = RandomEngine::instance().get();

    RealRNG rng(2.0, 3.0);
    for (int i = 0; i < 100; ++i) {
        // Dividing by 2^32 maps an output into [0, 1); for example, 2147483648 gives 0.5 and a
        // draw of 2.5.
        const double u = static_cast<double>(copy()) / 4294967296.0;
        const double expected = u * (3.0 - 2.0) + 2.0;
        EXPECT_DOUBLE_EQ(expected, rng());
    }
}

// No seed is set, so the engine carries on from earlier tests; only the bounds are checked.
TEST(UniformRNGTest, DrawsStayInsideTheHalfOpenRange) {
    const struct { double min, max; } cases[] = {{0.0, 1.0}, {-50.0, 50.0}, {2.0, 2.7}, {2.0, 3.0}};
    for (const auto& c : cases) {
        RealRNG rng(c.min, c.max);
        for (int i = 0; i < 2000; ++i) {
            const double v = rng();
            ASSERT_LE(c.min, v);
            ASSERT_LT(v, c.max);
        }
    }
}

TEST(UniformRNGTest, GeneratorsShareTheOneEngine) {
    RandomEngine::instance().seed(7u);
    RealRNG first(0.0, 1.0);
    const double a = first();
    RealRNG second(0.0, 1.0);
    const double b = second();

    RandomEngine::instance().seed(7u);
    RealRNG again(0.0, 1.0);
    EXPECT_DOUBLE_EQ(a, again());
    // again's second draw equals second's because first and second used consecutive outputs of the
    // one engine.
    EXPECT_DOUBLE_EQ(b, again());
}
