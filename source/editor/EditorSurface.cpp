/*
 * Builds the editor's whole surface at its fixed design size. The constructor creates the band
 * panels, the centre panel, the header controls, the modulation rings and the MOD page from the
 * shared state and artwork, and resized places each one in surface coordinates. The meters and the
 * oversampling selector are added later through their own methods. Each of those methods brings
 * the value readout back to the front and runs the layout again. showModPage swaps the rings for
 * the page. Once addLevelMeters registers the meters with the shared ParameterWatcher, its tick
 * drives them, and the destructor unregisters them.
 */
#include "EditorSurface.h"

#include "look/Palette.h"

namespace halvex
{
EditorSurface::EditorSurface (juce::AudioProcessorValueTreeState& state,
                              PresetManager& presets,
                              EditorSession& session,
                              const EditorArtwork& artwork,
                              const BandPanel::Looks& bottomLooks,
                              const BandPanel::Looks& topLooks)
    : bottomPanel (state, BandPanel::left, artwork, bottomLooks)
    , topPanel (state, BandPanel::right, artwork, topLooks)
    , centre (state, artwork, topLooks.knob, topLooks.combo)
    , presetBar (presets)
    , sessionButtons (session, topLooks.combo)
    , readout (state, topLooks.combo, *this)
    , modulationRings (state)
    , modPage (state, topLooks.knob, topLooks.combo)
    , art (artwork)
    , readoutFonts (topLooks.combo)
{
    setComponentID ("surface");
    // The surface itself takes no clicks but its children do, so a click between controls goes to
    // whatever lies behind the surface.
    setInterceptsMouseClicks (false, true);

    // The Top band's MIX title reaches over the edge of the split-mode panel.
    for (auto* panel : { static_cast<juce::Component*> (&bottomPanel),
                         static_cast<juce::Component*> (&centre),
                         static_cast<juce::Component*> (&topPanel) })
        addAndMakeVisible (*panel);

    presetBar.setComponentID ("presetBar");
    presetBar.setAlpha (0.96f);
    addAndMakeVisible (presetBar);

    // Both header images must be valid; if either is missing, neither component is added and the
    // header shows only its painted gradient there.
    if (art.logo.isValid() && art.name.isValid())
    {
        EditorArtwork::setTitleImage (logoComponent, art.logo);
        EditorArtwork::setTitleImage (nameComponent, art.name);
        logoComponent.setComponentID ("logoComponent");
        nameComponent.setComponentID ("nameComponent");

        for (auto* headerArt : { &logoComponent, &nameComponent })
        {
            // The header art ignores clicks, so that area behaves like plain background.
            headerArt->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*headerArt);
        }
    }

    addAndMakeVisible (sessionButtons);

    // The rings lie over the panels' controls; the page covers both.
    const std::pair<ModTarget, juce::Slider*> targets[] = {
        { ModTarget::shapeTop, &topPanel.knobs[0] },
        { ModTarget::warpTop, &topPanel.knobs[1] },
        { ModTarget::saturationTop, &topPanel.knobs[2] },
        { ModTarget::dryWetTop, &topPanel.dryWetSlider },
        { ModTarget::outputLevelTop, &topPanel.outputSlider },
        { ModTarget::shapeBottom, &bottomPanel.knobs[0] },
        { ModTarget::warpBottom, &bottomPanel.knobs[1] },
        { ModTarget::saturationBottom, &bottomPanel.knobs[2] },
        { ModTarget::dryWetBottom, &bottomPanel.dryWetSlider },
        { ModTarget::outputLevelBottom, &bottomPanel.outputSlider },
        { ModTarget::polyControl, &centre.crossoverKnob },
        { ModTarget::input, &centre.inputKnob },
    };
    // Each target is tied to the control that displays it. A target that is never set here stays
    // null in the rings, which then show nothing for it.
    for (const auto& [target, control] : targets)
        modulationRings.setControl (target, control);
    addAndMakeVisible (modulationRings);
    // addChildComponent leaves the page hidden until the MOD button shows it.
    addChildComponent (modPage);

    modPageButton.setComponentID ("modPageButton");
    // The look-and-feel is cleared again in the destructor, so the button holds no reference to
    // the top band's look once the surface is gone.
    modPageButton.setLookAndFeel (&topLooks.combo);
    modPageButton.setClickingTogglesState (true);
    modPageButton.setWantsKeyboardFocus (false);
    modPageButton.setTooltip ("MOD: the envelope followers, the LFO and the modulation slots");
    // Clicking flips the toggle state before onClick runs, so the handler passes on the new state.
    modPageButton.onClick = [this] { showModPage (modPageButton.getToggleState()); };
    addAndMakeVisible (modPageButton);

    // The readout is added last and hidden. Every later addition calls toFront on it so that it
    // stays above new children.
    addChildComponent (readout);

    // Setting the design size triggers resized, which lays out every child once at 1000 x 400.
    setSize (designWidth, designHeight);
}

EditorSurface::~EditorSurface()
{
    // Unregistering first stops the watcher from ticking meters that are about to be destroyed.
    // Remove is also called when addLevelMeters never registered anything.
    watcher->remove (this);
    modPageButton.setLookAndFeel (nullptr);
}

void EditorSurface::showModPage (bool shown)
{
    // dontSendNotification keeps this change from firing onClick, which would call showModPage
    // again.
    modPageButton.setToggleState (shown, juce::dontSendNotification);
    modPage.setVisible (shown);
    // The rings are hidden while the page covers the panels they draw over.
    modulationRings.setVisible (! shown);

    // Over everything below the header, the meters and selectors added later included.
    modPage.toFront (false);
    // The readout is raised after the page so that it stays above it.
    readout.toFront (false);
}

void EditorSurface::addLevelMeters (LevelMeter& input, LevelMeter& output)
{
    // Each display reads its LevelMeter through captured references, so the meters passed in must
    // outlive the displays.
    const auto makeMeter = [this] (LevelMeter& meter, const char* name, const char* label)
    {
        auto display =
            std::make_unique<LevelMeterDisplay> (name, label, readoutFonts, ParameterWatcher::ticksPerSecond);
        // On each tick, the display's reading combines the peak, the RMS and the clip flag.
        display->read = [&meter] { return LevelReading { meter.takePeak(), meter.rms(), meter.hasClipped() }; };
        display->clearClip = [&meter] { meter.clearClip(); };
        addAndMakeVisible (*display);
        return display;
    };

    inputMeter = makeMeter (input, "Input", "IN");
    outputMeter = makeMeter (output, "Output", "OUT");
    readout.toFront (false);
    // Calling resized here places the new meters in meterArea immediately, rather than waiting for
    // the next size change.
    resized();

    // Any earlier registration for this surface is dropped before the new one is added, so the
    // tick lambda always refers to the meters just created.
    watcher->remove (this);
    watcher->add (this,
                  [this]
                  {
                      // Both pointers are non-null here, because the meters are created above
                      // before the callback is registered.
                      inputMeter->tick();
                      outputMeter->tick();
                  });
}

void EditorSurface::addOversamplingSelector (const OversamplingParameters& oversampling)
{
    // Assigning the new selector destroys any previous one; resized then places the new one in the
    // header.
    oversamplingSelector = std::make_unique<OversamplingSelector> (oversampling);
    addAndMakeVisible (*oversamplingSelector);
    readout.toFront (false);
    resized();
}

void EditorSurface::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // At a whole-number scale the pixel art is enlarged pixel by pixel and stays crisp.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At a physical scale of 2.0 the test passes and low quality enlarges the art pixel by pixel.
    // At 1.5 it fails and the default smoothing stays. At 1.0 or below, nothing changes.
    if (scale > 1.0f && std::abs (scale - std::round (scale)) < 0.001f)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    if (art.background.isValid())
        g.drawImage (art.background,
                     juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h),
                     juce::RectanglePlacement::stretchToFit);
    else
        g.fillAll (palette::surfaceFill);

    // High quality is restored for the stripes, which are scaled by fractional amounts.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The stripes' height follows the surface's height. At 400, the height is (400 - 60) * 0.32 =
    // 108.8 and stripeY is (400 - 108.8) / 2 + 103 = 248.6, which puts the stripes below centre.
    const auto stripeHeight = (float) (h - 60) * 0.32f;
    const auto stripeY = ((float) h - stripeHeight) * 0.5f + 78.0f + 25.0f;
    // Each stripe's width keeps its image's aspect ratio at the shared height.
    auto stripeWidth = [stripeHeight] (const juce::Image& image)
    { return (float) image.getWidth() / (float) image.getHeight() * stripeHeight; };

    if (art.leftStripe.isValid())
        g.drawImage (art.leftStripe,
                     { 25.0f, stripeY, stripeWidth (art.leftStripe), stripeHeight },
                     juce::RectanglePlacement::stretchToFit);

    // The right stripe's right edge stands 23 px in from the surface's right edge (33 minus 10).
    if (art.rightStripe.isValid())
    {
        const auto width = stripeWidth (art.rightStripe);
        g.drawImage (art.rightStripe,
                     { (float) w - width - 33.0f + 10.0f, stripeY, width, stripeHeight },
                     juce::RectanglePlacement::stretchToFit);
    }

    // The header gradient runs over the top 50 pixels, with a rule at y = 50 and a faint sheen
    // line at y = 51 under it.
    g.setGradientFill (
        juce::ColourGradient (palette::headerTop, 0.0f, 0.0f, palette::headerBottom, 0.0f, 50.0f, false));
    g.fillRect (0, 0, w, 50);

    g.setColour (palette::headerRule);
    g.drawLine (0.0f, 50.0f, (float) w, 50.0f, 1.0f);
    g.setColour (palette::faintSheen);
    g.drawLine (0.0f, 51.0f, (float) w, 51.0f, 1.0f);
}

// The panels span the whole surface and place their parts in its coordinates.
void EditorSurface::resized()
{
    // All three panels get identical bounds; their stacking order was set when the constructor
    // added them.
    for (auto* panel : { static_cast<juce::Component*> (&bottomPanel),
                         static_cast<juce::Component*> (&topPanel),
                         static_cast<juce::Component*> (&centre) })
        panel->setBounds (getLocalBounds());

    // The preset bar is centred on the design width: (1000 - 420) / 2 = 290, so it spans x 290 to
    // 710.
    presetBar.setBounds ((designWidth - 420) / 2, 2, 420, 46);
    sessionButtons.setBounds (getLocalBounds());
    logoComponent.setBounds (20, 7, 36, 36);
    nameComponent.setBounds (66, 7, 150, 36);

    // Between the name and the preset bar.
    if (oversamplingSelector != nullptr)
        oversamplingSelector->setBounds (222, 14, 62, 22);

    // Right of A/B, at the header's end (its middle keeps the plain gradient hosts are checked by).
    modPageButton.setBounds (955, 14, 38, 22);
    modulationRings.setBounds (getLocalBounds());
    // The page's area starts at y = 52, just under the header's rule and sheen lines.
    modPage.setBounds (ModPage::area());

    if (inputMeter != nullptr && outputMeter != nullptr)
    {
        // meterArea is 46 wide from x 926. The left half, 926 to 949, reduced by 1 px on each side
        // gives the input meter x 927 and width 21. The rest gives the output meter x 950 and
        // width 21.
        auto area = meterArea;
        inputMeter->setBounds (area.removeFromLeft (area.getWidth() / 2).reduced (1, 0));
        outputMeter->setBounds (area.reduced (1, 0));
    }
}
} // namespace halvex
