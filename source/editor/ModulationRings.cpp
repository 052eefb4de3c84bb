/*
 * Computes, for each modulation target, the span its slots can push that target's control and
 * where the modulation puts it now, then draws this over the controls registered through
 * setControl. update calls sweepOf for every target, stores the results and repaints only when any
 * result differs. paint draws only from those stored sweeps, so nothing shows until update has
 * run. currentOffset, when it is set, supplies the live offset.
 */
#include "ModulationRings.h"

#include "ParameterBindings.h"
#include "look/Palette.h"
#include "state/BandLink.h"
#include "state/ModulationIDs.h"

namespace halvex
{
ModulationRings::ModulationRings (juce::AudioProcessorValueTreeState& stateToUse) : state (stateToUse)
{
    setComponentID ("modulationRings");
    // Neither this component nor its children take clicks, so the controls underneath receive
    // them.
    setInterceptsMouseClicks (false, false);
}

void ModulationRings::setControl (ModTarget target, juce::Slider* control) { controls[(size_t) target] = control; }

ModulationRings::Sweep ModulationRings::sweepOf (ModTarget target) const
{
    Sweep sweep;
    auto* control = controls[(size_t) target];
    if (control == nullptr)
        return sweep;

    // Every target's range is linear, so a share of it is a share of the control's travel.
    auto* parameter = findParameter (state, control->getProperties()[ParameterBinding::parameterIDProperty].toString());
    if (parameter == nullptr)
        return sweep;

    // Linked, the Bottom band's controls show the Top band's settings and move with its targets.
    const auto* link = findParameter (state, ParamIDs::linkBands);
    // Slots are matched against the target playedModTarget returns for this one under the current
    // link state. The link counts as on when its normalised value exceeds 0.5.
    const auto played = playedModTarget (target, link != nullptr && link->getValue() > 0.5f);

    for (const auto& ids : ParamIDs::modSlots)
    {
        const auto* source = findParameter (state, ids.source);
        const auto* slotTarget = findParameter (state, ids.target);
        const auto* depth = findParameter (state, ids.depth);
        const auto sourceIndex = juce::roundToInt (source->convertFrom0to1 (source->getValue()));
        const auto targetIndex = juce::roundToInt (slotTarget->convertFrom0to1 (slotTarget->getValue()));
        const auto amount = depth->convertFrom0to1 (depth->getValue());

        // Slots with no source, with another target or with zero depth add nothing.
        if (sourceIndex == (int) ModSource::none || targetIndex != (int) played || amount == 0.0f)
            continue;

        // The followers reach from nothing to their depth, the LFO either side.
        const auto bipolar = sourceIndex == (int) ModSource::lfo;
        sweep.shown = true;
        // Depths add up across slots. A follower slot with depth 0.2 raises high by 0.2, and one
        // with -0.2 lowers low by 0.2. An LFO slot with 0.2 widens both, giving -0.2 to +0.2.
        sweep.low += bipolar ? -std::abs (amount) : juce::jmin (0.0f, amount);
        sweep.high += bipolar ? std::abs (amount) : juce::jmax (0.0f, amount);
    }

    // Offsets are shares of the normalised range, so they are added to the normalised value and
    // clamped. For example, value 0.9 with high +0.3 gives a high of 1.0.
    sweep.value = parameter->getValue();
    sweep.low = juce::jlimit (0.0f, 1.0f, sweep.value + sweep.low);
    sweep.high = juce::jlimit (0.0f, 1.0f, sweep.value + sweep.high);
    // The played target's offset is used. Without currentOffset, now equals the setting.
    sweep.now =
        juce::jlimit (0.0f, 1.0f, sweep.value + (currentOffset != nullptr ? currentOffset ((int) played) : 0.0f));
    return sweep;
}

void ModulationRings::update()
{
    bool changed = false;
    for (int t = 0; t < numModTargets; ++t)
    {
        const auto sweep = sweepOf ((ModTarget) t);
        // Sweep defines only operator==, hence the negated comparison.
        if (! (sweep == shown[(size_t) t]))
        {
            shown[(size_t) t] = sweep;
            changed = true;
        }
    }

    if (changed)
        repaint();
}

void ModulationRings::paint (juce::Graphics& g)
{
    for (int t = 0; t < numModTargets; ++t)
    {
        const auto& sweep = shown[(size_t) t];
        auto* control = controls[(size_t) t];
        if (! sweep.shown || control == nullptr || ! control->isShowing())
            continue;

        // The control's bounds are converted into this component's coordinates.
        const auto bounds = getLocalArea (control, control->getLocalBounds()).toFloat();

        if (control->isRotary())
        {
            const auto rotary = control->getRotaryParameters();
            const auto angle = [&rotary] (float position)
            { return rotary.startAngleRadians + position * (rotary.endAngleRadians - rotary.startAngleRadians); };
            // The radius is 1.5 px inside half the smaller side, so the 2 px stroke stays within
            // the control. angle maps a normalised position linearly between the control's rotary
            // start and end angles.
            const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f - 1.5f;
            const auto centre = bounds.getCentre();

            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, angle (sweep.low), angle (sweep.high), true);
            g.setColour (palette::turquoise.withAlpha (0.75f));
            g.strokePath (arc,
                          juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            const auto dot = centre.getPointOnCircumference (radius, angle (sweep.now));
            g.setColour (palette::glowYellow);
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (dot));
        }
        else
        {
            // The bar is 3 px tall and starts 1 px below the slider. Its width is at least 1 px,
            // so a very narrow sweep still shows.
            const auto bar = bounds.withTop (bounds.getBottom() + 1.0f).withHeight (3.0f);
            g.setColour (palette::turquoise.withAlpha (0.75f));
            g.fillRect (bar.withX (bar.getX() + bar.getWidth() * sweep.low)
                            .withWidth (juce::jmax (1.0f, bar.getWidth() * (sweep.high - sweep.low))));
            g.setColour (palette::glowYellow);
            g.fillRect (juce::Rectangle<float> (3.0f, 5.0f)
                            .withCentre ({ bar.getX() + bar.getWidth() * sweep.now, bar.getCentreY() }));
        }
    }
}
} // namespace halvex
