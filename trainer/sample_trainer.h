#ifndef ORVIK_TRAINER_SAMPLE_TRAINER_H
#define ORVIK_TRAINER_SAMPLE_TRAINER_H

#include "orvik/trainer/trainer_agent.h"

// The sample behaviour: a repeating kicking drill around the centre spot.
class SampleTrainer : public orvik::TrainerAgent {
  public:
    SampleTrainer();
    virtual ~SampleTrainer();

  protected:
    bool initImpl(orvik::CmdLineParser& cmd_parser) override;
    void actionImpl() override;

  private:
    void sampleAction();
};

#endif
