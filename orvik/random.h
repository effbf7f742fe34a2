#ifndef ORVIK_RANDOM_H
#define ORVIK_RANDOM_H

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/variate_generator.hpp>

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

// Draws from Distribution with the shared engine; the bounds must satisfy min <= max.
template <typename Distribution>
class UniformRNG {
  public:
    typedef typename Distribution::result_type result_type;

  private:
    boost::variate_generator<RandomEngine::engine_type&, Distribution> M_gen;

  public:
    UniformRNG(result_type min, result_type max)
        : M_gen(RandomEngine::instance().get(), Distribution(min, max)) {}

    result_type operator()() { return M_gen(); }
};

}  // namespace orvik

#endif
