#include "ProcessorFixture.h"

#include <cmath>

namespace
{
float toDb (float linear) { return 20.0f * std::log10 (linear); }

// The input meter reads what the host hands over, the output meter what goes back: with the
// sound untouched both read the sine; with both bands turned up only the output moves and clips.
TEST (MeterFeed, TheInputAndOutputMetersReadWhatComesInAndWhatGoesOut)
{
    const auto amplitude = std::pow (10.0f, -6.0f / 20.0f);
    const auto input = sine (1000.0, 48000.0, 96000, amplitude);

    {
        ProcessorRig rig;
        rig.render (input, 480);
        // The filters ring as the sine starts: the peaks read after that.
        rig.processor.inputMeter.takePeak();
        rig.processor.outputMeter.takePeak();
        rig.render (input, 480);
        EXPECT_NEAR (toDb (rig.processor.inputMeter.takePeak()), -6.0f, 0.2f);
        EXPECT_NEAR (toDb (rig.processor.inputMeter.rms()), -9.0f, 0.2f);
        EXPECT_NEAR (toDb (rig.processor.outputMeter.takePeak()), -6.0f, 0.2f);
        EXPECT_NEAR (toDb (rig.processor.outputMeter.rms()), -9.0f, 0.2f);
        EXPECT_FALSE (rig.processor.outputMeter.hasClipped());
    }

    {
        ProcessorRig rig;
        rig.set (ParamIDs::topOutputLevel, 2.0f);
        rig.set (ParamIDs::bottomOutputLevel, 2.0f);
        rig.set (ParamIDs::linkBands, 0.0f);
        rig.render (sine (1000.0, 48000.0, 96000, 0.7f), 480);
        EXPECT_NEAR (toDb (rig.processor.inputMeter.rms()), toDb (0.7f / std::sqrt (2.0f)), 0.2f);
        EXPECT_NEAR (toDb (rig.processor.outputMeter.rms()), toDb (1.4f / std::sqrt (2.0f)), 0.3f);
        EXPECT_FALSE (rig.processor.inputMeter.hasClipped());
        EXPECT_TRUE (rig.processor.outputMeter.hasClipped());
    }
}
} // namespace
