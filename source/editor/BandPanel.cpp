/*
 * Builds and lays out the controls of one band on one side of the editor: three columns of knob
 * and type selector (shape, warp, saturation), a circuitry selector, dry/wet and output sliders,
 * and auto gain, solo, mute and bypass buttons over decorative artwork. The two static Side
 * descriptions hold each side's band word, parameter IDs, component IDs and geometry, so one class
 * serves both halves. The constructor adds every child back to front and ends with bind(), which
 * attaches controls to parameters. setLinked rebinds when the link changes which parameter each
 * control shows, showLetterFor shows one of three letters, and resized places everything from the
 * Side rectangles.
 */
#include "BandPanel.h"

#include "look/Palette.h"
#include "processor/ChoiceLists.h"
#include "state/BandLink.h"

namespace halvex
{
namespace ID = ParamIDs;

namespace
{
    constexpr int columnY = 159; // the knobs' top edge
    // The knob panels are 162 px tall and centred on this height, so each spans y 144 to 306.
    constexpr int knobPanelCentreY = 225;

    // Indexed by column: 0 shape, 1 warp, 2 saturation, the same order as columnWords, titleWords
    // and the amount and type IDs in bind().
    const juce::StringArray* const typeNames[] = { &shapeTypeNames, &warpTypeNames, &saturationTypeNames };
    const juce::StringArray* const typeShortNames[] = { &shapeTypeShortNames,
                                                        &warpTypeShortNames,
                                                        &saturationTypeShortNames };
    // Joined with the band word into component IDs, e.g. "bottom" + "Warp" + "TypeBox" gives
    // "bottomWarpTypeBox".
    const char* const columnWords[] = { "Shape", "Warp", "Sat" };
    const char* const titleWords[] = { "Shaper", "Warper", "Warmer" };

    // The box then shows a text that is no item's, so no item counts as selected; the parameter
    // is untouched, and its next change selects an item again, which brings the label back.
    void showShortLabel (juce::ComboBox& box, const juce::StringArray& shortNames)
    {
        // Items are added from ID 1, so ID n shows shortNames[n - 1]; 0 (nothing selected) fails
        // the range check and leaves the text alone.
        const auto id = box.getSelectedId();

        if (id >= 1 && id <= shortNames.size())
            box.setText (shortNames[id - 1], juce::dontSendNotification);
    }

    // Like showShortLabel, but the tooltip carries the full name so the short label can still be
    // read in full.
    void showCircuitryLabel (juce::ComboBox& box)
    {
        const auto id = box.getSelectedId();

        if (id >= 1 && id <= circuitryTypeShortNames.size())
        {
            box.setText (circuitryTypeShortNames[id - 1], juce::dontSendNotification);
            box.setTooltip (circuitryTypeNames[id - 1]);
        }
    }

} // namespace

// A non-clickable image button drawn from the shared background image; the colours given for hover
// and press only tint that image.
void setUpDecorativePanel (juce::ImageButton& panel,
                           const juce::Image& image,
                           juce::Colour overColour,
                           juce::Colour downColour)
{
    panel.setImages (
        false, true, false, image, 1.0f, palette::transparent, image, 1.0f, overColour, image, 1.0f, downColour, 0.0f);
    panel.setEnabled (false);
}

// The bottom band's controls on the left half; its three columns stand 118 px apart.
const BandPanel::Side BandPanel::left { "bottom",
                                        "left",
                                        ID::bottomBand,
                                        ID::topCircuitryType,
                                        "topCircuitryBox",
                                        { "knobPanel0", "knobPanel1", "knobPanel2" },
                                        { 131, 249, 367 },
                                        { 65, 183, 301 },
                                        { 120, 60, 255, 89 },
                                        { 284, 93, 60, 25 },
                                        { 261, 70, 76, 19 },
                                        { 133, 85, 52, 39 },
                                        { 209, 318, 200, 10 },
                                        { 229, 341, 160, 20 },
                                        { "letterB", "letterM", "letterL" },
                                        ID::bottomListen,
                                        ID::bottomAutoGain };

// The top band's controls on the right half; its knob panel IDs count down, so index 0 is still
// the leftmost column.
const BandPanel::Side BandPanel::right { "top",
                                         "right",
                                         ID::topBand,
                                         ID::bottomCircuitryType,
                                         "bottomCircuitryBox",
                                         { "knobPanel5", "knobPanel4", "knobPanel3" },
                                         { 633, 751, 869 },
                                         { 567, 685, 803 },
                                         { 625, 60, 255, 89 },
                                         { 696, 93, 60, 25 },
                                         { 663, 70, 76, 19 },
                                         { 815, 85, 52, 39 },
                                         { 651, 318, 200, 10 },
                                         { 671, 341, 160, 20 },
                                         { "letterT", "letterS", "letterR" },
                                         ID::topListen,
                                         ID::topAutoGain };

BandPanel::BandPanel (juce::AudioProcessorValueTreeState& stateToUse,
                      const Side& sideToShow,
                      const EditorArtwork& art,
                      const Looks& looks)
    : state (stateToUse), side (sideToShow)
{
    // The panel itself takes no clicks but its children do, so clicks on empty areas reach
    // whatever lies behind it.
    setInterceptsMouseClicks (false, true);
    const juce::String band (side.bandWord), sideWord (side.sideWord);
    // Picks which set of letter artwork this side shows.
    const bool isLeft = sideWord == "left";

    // Children are added back to front.
    setUpDecorativePanel (circuitryPanel, art.background, palette::faintSheen, palette::sheen);
    circuitryPanel.setComponentID (sideWord + "CircuitryPanel");
    circuitryPanel.setAlpha (0.88f);

    for (size_t i = 0; i < knobPanels.size(); ++i)
    {
        setUpDecorativePanel (knobPanels[i], art.background, palette::faintSheen, palette::sheen);
        knobPanels[i].setComponentID (side.knobPanelIDs[i]);
    }

    // The decorative panels lie behind the controls and never take the mouse.
    for (auto* panel : { &circuitryPanel, &knobPanels[0], &knobPanels[1], &knobPanels[2] })
    {
        panel->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*panel);
    }

    circuitryBox.setComponentID (side.circuitryBoxID);
    circuitryBox.setLookAndFeel (&looks.combo);
    circuitryBox.addItemList (circuitryTypeNames, 1);
    circuitryBox.setTextWhenNothingSelected ("DGTAL");
    // After each change the full item name is replaced by its short label, with the full name as
    // tooltip.
    circuitryBox.onChange = [this] { showCircuitryLabel (circuitryBox); };
    addAndMakeVisible (circuitryBox);

    EditorArtwork::setTitleImage (outputTitle, art.outputTitle);
    outputTitle.setComponentID (band + "OutputTitle");
    addAndMakeVisible (outputTitle);
    EditorArtwork::setTitleImage (mixTitle, art.mixTitle);
    mixTitle.setComponentID (band + "MixTitle");
    addAndMakeVisible (mixTitle);

    // Left shows B, M, L, right shows T, S, R; the index matches the split mode given to
    // showLetterFor.
    const juce::Image* letterImages[] = { isLeft ? &art.letterB : &art.letterT,
                                          isLeft ? &art.letterM : &art.letterS,
                                          isLeft ? &art.letterL : &art.letterR };

    for (size_t i = 0; i < letters.size(); ++i)
    {
        EditorArtwork::setTitleImage (letters[i], *letterImages[i]);
        letters[i].setComponentID (side.letterIDs[i]);
        letters[i].setInterceptsMouseClicks (false, false);
        addAndMakeVisible (letters[i]);
    }

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = knobs[i];
        knob.setComponentID (band + columnWords[i] + "Knob");
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setLookAndFeel (&looks.knob);
        addAndMakeVisible (knob);

        auto& box = typeBoxes[i];
        box.setComponentID (band + columnWords[i] + "TypeBox");
        box.setLookAndFeel (&looks.combo);
        box.addItemList (*typeNames[i], 1);
        // With nothing selected the box shows the first short name rather than an empty field.
        box.setTextWhenNothingSelected ((*typeShortNames[i])[0]);
        // The box is a member, so the reference lives as long as the panel; the short names are
        // kept by pointer to the global lists.
        box.onChange = [&box, shortNames = typeShortNames[i]] { showShortLabel (box, *shortNames); };
        addAndMakeVisible (box);
    }

    dryWetSlider.setComponentID (band + "DryWetSlider");
    dryWetSlider.setLookAndFeel (&looks.dryWet);
    outputSlider.setComponentID (band + "OutputSlider");
    outputSlider.setLookAndFeel (&looks.output);

    for (auto* slider : { &dryWetSlider, &outputSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (*slider);
    }

    autoGainButton.setComponentID (band + "AutoGainButton");
    autoGainButton.setTooltip ("Auto gain: holds the band at the loudness it has with every stage off");
    soloButton.setComponentID (band + "SoloButton");
    soloButton.setTooltip ("Solo: only soloed bands play");
    muteButton.setComponentID (band + "MuteButton");
    muteButton.setTooltip ("Mute: silences the band");
    bypassButton.setComponentID (band + "BypassButton");
    bypassButton.setTooltip ("Bypass: the band plays unprocessed");

    for (auto* button : { &autoGainButton, &soloButton, &muteButton, &bypassButton })
    {
        button->setLookAndFeel (&looks.combo);
        addAndMakeVisible (*button);
    }

    // The listening switches are the band's own whatever the link.
    soloBinding = std::make_unique<ButtonBinding> (state, side.listen.solo, soloButton);
    // Unlike the bindings in bind(), these three are made once and never follow the link.
    muteBinding = std::make_unique<ButtonBinding> (state, side.listen.mute, muteButton);
    bypassBinding = std::make_unique<ButtonBinding> (state, side.listen.bypass, bypassButton);

    // Added after the knobs and buttons, so the section titles are drawn above them.
    const juce::Image* titleImages[] = { &art.shaperTitle, &art.warperTitle, &art.warmerTitle };

    for (size_t i = 0; i < sectionTitles.size(); ++i)
    {
        EditorArtwork::setTitleImage (sectionTitles[i], *titleImages[i]);
        sectionTitles[i].setComponentID (band + titleWords[i] + "Title");
        addAndMakeVisible (sectionTitles[i]);
    }

    // Added only when the artwork has a circuitry title image; resized still sets its bounds
    // either way.
    if (art.circuitryTitle.isValid())
    {
        EditorArtwork::setTitleImage (circuitryTitle, art.circuitryTitle);
        circuitryTitle.setComponentID (sideWord + "CircuitryTitle");
        circuitryTitle.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (circuitryTitle);
    }

    // Last, so that every control it binds already exists and is set up.
    bind();
}

BandPanel::~BandPanel()
{
    // Bindings go first, while the controls they are attached to still exist.
    knobBindings = {};
    typeBindings = {};
    circuitryBinding.reset();
    dryWetBinding.reset();
    outputBinding.reset();
    autoGainBinding.reset();
    soloBinding.reset();
    muteBinding.reset();
    bypassBinding.reset();

    // Each control drops its pointer to the shared looks, so nothing refers to them once the panel
    // is gone.
    for (auto* button : { &autoGainButton, &soloButton, &muteButton, &bypassButton })
        button->setLookAndFeel (nullptr);

    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);

    for (auto* box : { &typeBoxes[0], &typeBoxes[1], &typeBoxes[2], &circuitryBox })
        box->setLookAndFeel (nullptr);

    dryWetSlider.setLookAndFeel (nullptr);
    outputSlider.setLookAndFeel (nullptr);
}

// Bindings are made anew whenever the link changes which parameters the controls show; each
// shows its parameter's value as it is made.
void BandPanel::bind()
{
    // In column order, matching knobs and typeBoxes index by index.
    const char* const amountIDs[] = { side.band.shapeAmount, side.band.warpAmount, side.band.satAmount };
    const char* const typeIDs[] = { side.band.shapeType, side.band.warpType, side.band.satType };

    // Enables and shows a control at full strength only when it shows its own parameter, dims it
    // to 0.45 otherwise, and returns the ID the binding attaches to, as playedParameterID gives it
    // for the current link.
    auto lockIfShowingAnother = [this] (juce::Component& control, const char* id)
    {
        const auto showsItsOwn = ! showsAnotherParameter (id, linked);
        control.setEnabled (showsItsOwn);
        control.setAlpha (showsItsOwn ? 1.0f : 0.45f);
        return playedParameterID (id, linked);
    };

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // The old binding is released before the new one attaches, so two bindings never drive the
        // same control at once.
        knobBindings[i].reset();
        knobBindings[i] =
            std::make_unique<SliderBinding> (state, lockIfShowingAnother (knobs[i], amountIDs[i]), knobs[i]);
        typeBindings[i].reset();
        typeBindings[i] =
            std::make_unique<ComboBoxBinding> (state, lockIfShowingAnother (typeBoxes[i], typeIDs[i]), typeBoxes[i]);
    }

    circuitryBinding.reset();
    circuitryBinding = std::make_unique<ComboBoxBinding> (
        state, lockIfShowingAnother (circuitryBox, side.circuitryParameterID), circuitryBox);
    dryWetBinding.reset();
    dryWetBinding =
        std::make_unique<SliderBinding> (state, lockIfShowingAnother (dryWetSlider, side.band.dryWet), dryWetSlider);
    outputBinding.reset();
    outputBinding = std::make_unique<SliderBinding> (
        state, lockIfShowingAnother (outputSlider, side.band.outputLevel), outputSlider);
    autoGainBinding.reset();
    // Auto gain follows the link like the knobs, unlike solo, mute and bypass.
    autoGainBinding =
        std::make_unique<ButtonBinding> (state, lockIfShowingAnother (autoGainButton, side.autoGainID), autoGainButton);
}

void BandPanel::setLinked (bool shouldBeLinked)
{
    // An unchanged link keeps the existing bindings rather than rebuilding them.
    if (linked == shouldBeLinked)
        return;

    linked = shouldBeLinked;
    bind();
}

void BandPanel::showLetterFor (int splitMode)
{
    // Shows only the letter whose index equals splitMode; a mode outside 0..2 hides all three.
    for (size_t i = 0; i < letters.size(); ++i)
        letters[i].setVisible ((int) i == splitMode);
}

void BandPanel::resized()
{
    circuitryPanel.setBounds (side.circuitryPanel);
    circuitryBox.setBounds (side.circuitryBox);
    circuitryTitle.setBounds (side.circuitryTitle);

    for (auto& letter : letters)
        letter.setBounds (side.letters);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto x = side.columnX[i];
        // A 112 by 162 panel centred on its centre X and knobPanelCentreY; for left column 0,
        // centre 65 gives x 9..121 and y 144..306.
        knobPanels[i].setBounds ({ side.knobPanelCentreX[i] - 56, knobPanelCentreY - 81, 112, 162 });
        knobs[i].setBounds ({ x, columnY, 132, 132 });
        // The type box sits inside the 132 px knob: at x + 24 it is 85 wide, and at columnY + 107
        // its bottom, 291, meets the knob's bottom, 159 + 132.
        typeBoxes[i].setBounds ({ x + 24, columnY + 107, 85, 25 });
        // Centred across the knob's top edge: 36 + 60 + 36 = 132.
        sectionTitles[i].setBounds ({ x + 36, columnY, 60, 17 });
    }

    dryWetSlider.setBounds (side.dryWet);
    outputSlider.setBounds (side.output);
    // Right of the output slider with a 6 px gap, one pixel lower.
    autoGainButton.setBounds (side.output.getRight() + 6, side.output.getY() + 1, 38, 18);

    // A row under the circuitry selector, as wide as it.
    const auto row = side.circuitryBox.translated (0, side.circuitryBox.getHeight() + 4).withHeight (18);
    // Three buttons and two gaps fill the row; for the left side's 60 px circuitry box, (60 - 6) /
    // 3 = 18, placing solo at 284..302, mute at 305..323 and bypass at 326..344.
    const auto buttonWidth = (row.getWidth() - 6) / 3;
    soloButton.setBounds (row.withWidth (buttonWidth));
    muteButton.setBounds (row.withWidth (buttonWidth).withX (row.getCentreX() - buttonWidth / 2));
    bypassButton.setBounds (row.withWidth (buttonWidth).withRightX (row.getRight()));
    // Titles stand left of their sliders, the mix title ending 8 px before the dry/wet slider and
    // the output title 12 px before the output slider.
    mixTitle.setBounds ({ side.dryWet.getX() - 94, side.dryWet.getY() - 5, 86, 23 });
    outputTitle.setBounds ({ side.output.getX() - 100, side.output.getY(), 88, 22 });
}
} // namespace halvex
