#ifndef ORVIK_RANDOM_H
#define ORVIK_RANDOM_H

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/variate_generator.hpp>
#include <cmath>

namespace orvik {

// The process-wide random generator, seeded from the calendar time on first use.
class RandomEngine {
  public:
    typedef boost::mt19937 engine_type;

  private:
    engine_type M_engine;

    RandomEngine();
    RandomEngine(const RandomEngine&) = delete;
    RandomEngine& operator=(const RandomEngine&) = delete;

  public:
    static RandomEngine& instance();

    void seed(unsigned int value) { M_engine.seed(value); }
    engine_type& get() { return M_engine; }
};

// Draws from Distribution with the shared engine. The distribution needs min < max and draws
// again while a value reaches max, which never ends (or fails an assertion) for a range of one
// value (min == max) or with a bound that is not a finite number; such a range gives min,
// still taking one engine output like every other draw.
template <typename Distribution>
class UniformRNG {
  public:
    typedef typename Distribution::result_type result_type;

  private:
    result_type M_min;
    bool M_usable;
    boost::variate_generator<RandomEngine::engine_type&, Distribution> M_gen;

    static bool usable(result_type min, result_type max) {
        return min < max && std::isfinite(static_cast<double>(max) - static_cast<double>(min));
    }

  public:
    UniformRNG(result_type min, result_type max)
        : M_min(min),
          M_usable(usable(min, max)),
          M_gen(RandomEngine::instance().get(),
                M_usable ? Distribution(min, max) : Distribution()) {}

    result_type operator()() {
        if (!M_usable) {
            M_gen.engine()();
            return M_min;
        }
        return M_gen();
    }
};

}  // namespace orvik

#endif
