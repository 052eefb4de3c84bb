/*
 * Builds the middle column's controls, binds each one to its parameter and follows the split mode.
 * The constructor adds the frames first and the controls after them, so the controls draw on top.
 * It creates every binding only after all the controls are styled and filled. The onShown hooks of
 * the split-mode and band-link bindings then update this panel and pass the new value to the
 * owner's callbacks. The destructor removes the bindings before it detaches the shared looks.
 * resized places every part at fixed editor coordinates around the column's centre.
 */
#include "CentrePanel.h"

#include "BandPanel.h"
#include "look/Palette.h"
#include "processor/ChoiceLists.h"
#include "state/Catalogue.h"
#include "state/ParameterIDs.h"

#include <tuple>

namespace halvex
{
namespace ID = ParamIDs;

CentrePanel::CentrePanel (juce::AudioProcessorValueTreeState& stateToUse,
                          const EditorArtwork& art,
                          juce::LookAndFeel& knobLook,
                          CRTComboBoxLookAndFeel& comboLook)
    : polyControlLabel (comboLook, 8.0f, palette::teal)
    , inputLabel (comboLook, 8.0f, palette::teal)
    , outputLabel (comboLook, 8.0f, palette::teal)
    , state (stateToUse)
{
    // The panel itself takes no clicks, but its children still do.
    setInterceptsMouseClicks (false, true);

    // Children are added back to front.
    for (auto* panel : { &crossoverPanel, &splitPanel })
    {
        setUpDecorativePanel (*panel, art.background, palette::faintSheen, palette::sheen);
        // The frames take no clicks, so the controls drawn over them receive the mouse.
        panel->setInterceptsMouseClicks (false, false);
        // Slightly translucent, so the background shows through the frame.
        panel->setAlpha (0.88f);
        addAndMakeVisible (*panel);
    }

    crossoverPanel.setComponentID ("crossoverPanel");
    splitPanel.setComponentID ("splitPanel");

    crossoverKnob.setComponentID ("crossoverKnob");
    crossoverKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    crossoverKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    crossoverKnob.setLookAndFeel (&knobLook);
    crossoverKnob.setTooltip ("Crossover / Exciter Amount (depends on mode)");
    addAndMakeVisible (crossoverKnob);

    exciterTypeBox.setComponentID ("exciterTypeBox");
    exciterTypeBox.setLookAndFeel (&comboLook);
    // Item IDs start at 1 because a ComboBox keeps 0 for "nothing selected".
    exciterTypeBox.addItemList (exciterTypeNames, 1);
    exciterTypeBox.setJustificationType (juce::Justification::centred);
    exciterTypeBox.setColour (juce::ComboBox::textColourId, palette::white);
    exciterTypeBox.setTooltip ("Select the exciter algorithm type");
    addAndMakeVisible (exciterTypeBox);

    // The frame takes clicks without reacting, so the display behind it is not clicked through.
    setUpDecorativePanel (visualizerPanel, art.background, palette::sheen, palette::brightSheen);
    visualizerPanel.setComponentID ("visualizerPanel");
    addAndMakeVisible (visualizerPanel);

    splitModeBox.setComponentID ("splitModeBox");
    splitModeBox.setLookAndFeel (&comboLook);
    splitModeBox.addItemList (splitModeNames, 1);
    addAndMakeVisible (splitModeBox);

    // Off, the link keeps the light grey it always had; on, it lights in the display's colour.
    if (art.bandLinkTinted.isValid())
    {
        linkOffDrawable = std::make_unique<juce::DrawableImage> (art.bandLinkTinted);
        linkOnDrawable = std::make_unique<juce::DrawableImage> (art.bandLinkLit);
        // The arguments are normal, over and down, then disabled (none), then the same three for
        // the on state.
        bandLinkButton.setImages (linkOffDrawable.get(),
                                  linkOffDrawable.get(),
                                  linkOffDrawable.get(),
                                  nullptr,
                                  linkOnDrawable.get(),
                                  linkOnDrawable.get(),
                                  linkOnDrawable.get());
    }

    // A transparent on-colour leaves the lit image as the only sign that the button is on.
    bandLinkButton.setColour (juce::DrawableButton::backgroundOnColourId, palette::transparent);
    bandLinkButton.setComponentID ("bandLinkButton");
    bandLinkButton.setTooltip ("Link Bands: the Bottom band plays the Top band's settings");
    addAndMakeVisible (bandLinkButton);

    // Added after its frame, which surrounds it with 10 px on every side, so it draws inside the
    // frame.
    visualizer.setComponentID ("editorVisualizer");
    addAndMakeVisible (visualizer);

    polyControlLabel.setComponentID ("polyControlLabel");
    addAndMakeVisible (polyControlLabel);

    inputKnob.setComponentID ("inputKnob");
    inputKnob.setTooltip ("Input: drives both bands harder or softer");
    outputKnob.setComponentID ("outputKnob");
    outputKnob.setTooltip ("Output: the level after everything");

    for (auto* knob : { &inputKnob, &outputKnob })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob->setLookAndFeel (&knobLook);
        addAndMakeVisible (*knob);
    }

    inputLabel.setComponentID ("inputLabel");
    inputLabel.setText ("INPUT");
    outputLabel.setComponentID ("outputLabel");
    outputLabel.setText ("OUTPUT");

    for (auto* label : { &inputLabel, &outputLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    gainLinkButton.setComponentID ("gainLinkButton");
    gainLinkButton.setTooltip ("Gain Link: the Output moves opposite to the Input, keeping the level");
    deltaButton.setComponentID ("deltaButton");
    deltaButton.setTooltip ("Delta: hear only what the processing adds");

    for (auto* button : { &gainLinkButton, &deltaButton })
    {
        button->setLookAndFeel (&comboLook);
        addAndMakeVisible (*button);
    }

    // Bindings are made only after the boxes have their items, so each box has entries to show the
    // parameter's value in.
    crossoverBinding = std::make_unique<SliderBinding> (state, ID::crossover, crossoverKnob);
    exciterTypeBinding = std::make_unique<ComboBoxBinding> (state, ID::exciterType, exciterTypeBox);
    splitModeBinding = std::make_unique<ComboBoxBinding> (state, ID::splitMode, splitModeBox);
    bandLinkBinding = std::make_unique<ButtonBinding> (state, ID::linkBands, bandLinkButton);
    inputBinding = std::make_unique<SliderBinding> (state, ID::inputGain, inputKnob);
    outputBinding = std::make_unique<SliderBinding> (state, ID::outputTrim, outputKnob);
    gainLinkBinding = std::make_unique<ButtonBinding> (state, ID::gainLink, gainLinkButton);
    deltaBinding = std::make_unique<ButtonBinding> (state, ID::delta, deltaButton);
    // The split mode reaches the panel one way, through its binding, whoever changed it.
    showSplitMode (splitModeBox.getSelectedItemIndex());
    splitModeBinding->onShown = [this]
    {
        // This panel updates itself first, then passes the same index to the owner.
        showSplitMode (splitModeBox.getSelectedItemIndex());

        if (onSplitModeShown != nullptr)
            onSplitModeShown (splitModeBox.getSelectedItemIndex());
    };

    bandLinkBinding->onShown = [this]
    {
        if (onLinkShown != nullptr)
            onLinkShown (bandLinkButton.getToggleState());
    };
}

CentrePanel::~CentrePanel()
{
    // Removed in the reverse order of their creation while every control they refer to still
    // exists.
    deltaBinding.reset();
    gainLinkBinding.reset();
    outputBinding.reset();
    inputBinding.reset();
    bandLinkBinding.reset();
    splitModeBinding.reset();
    exciterTypeBinding.reset();
    crossoverBinding.reset();

    // Cleared so that no control keeps a pointer to the looks, which the caller owns.
    crossoverKnob.setLookAndFeel (nullptr);
    inputKnob.setLookAndFeel (nullptr);
    outputKnob.setLookAndFeel (nullptr);
    gainLinkButton.setLookAndFeel (nullptr);
    deltaButton.setLookAndFeel (nullptr);
    exciterTypeBox.setLookAndFeel (nullptr);
    splitModeBox.setLookAndFeel (nullptr);
}

void CentrePanel::showPolyControlLabel (int splitMode)
{
    // Only the Band split mode names the knob a crossover; any other value, including -1 when
    // nothing is selected, shows "EXCITE".
    polyControlLabel.setText (splitMode == bandSplit ? "CROSSOVER" : "EXCITE");
}

void CentrePanel::showSplitMode (int splitMode)
{
    showPolyControlLabel (splitMode);
    // The exciter type only applies outside Band mode, so it is hidden there.
    exciterTypeBox.setVisible (splitMode != bandSplit);
    crossoverKnob.repaint();
}

void CentrePanel::resized()
{
    // The column's middle x and the top of the display frame, in editor coordinates, since the
    // panel spans the whole editor.
    constexpr int centre = 500;
    constexpr int columnTop = 159;

    // Both frames are 130 wide around the centre, spanning x 435 to 565.
    crossoverPanel.setBounds (centre - 65, 60, 130, 98);
    splitPanel.setBounds (centre - 65, 264, 130, 98);
    crossoverKnob.setBounds (centre - 50, 50, 100, 100);
    // The knob ends at y 150, so the box sits at 135 to 155, over the knob's lowest 15 px.
    exciterTypeBox.setBounds (centre - 48, crossoverKnob.getBottom() - 15, 96, 20);
    visualizerPanel.setBounds (centre - 65, 160, 130, 130);
    visualizer.setBounds (centre - 55, columnTop + 11, 110, 110);
    splitModeBox.setBounds (centre - 60, columnTop + 136, 120, 25);
    // The split box ends at 320, so the link button sits 10 px below, at 330 to 366.
    bandLinkButton.setBounds (centre - 18, splitModeBox.getBottom() + 10, 36, 36);
    polyControlLabel.setBounds (centre - 50, 52, 100, 9);

    // Between the circuitry panels and the Poly Control's panel, mirrored about the centre.
    constexpr int gainColumn = 95; // from the centre to each column's middle
    // For example, Input centres on x 405: label and knob span 377 to 433, and the button spans
    // 382 to 428; Output mirrors this around 595.
    for (auto [knob, label, button, middle] :
         { std::tuple { &inputKnob, &inputLabel, &gainLinkButton, centre - gainColumn },
           std::tuple { &outputKnob, &outputLabel, &deltaButton, centre + gainColumn } })
    {
        label->setBounds (middle - 28, 62, 56, 9);
        knob->setBounds (middle - 28, 70, 56, 56);
        button->setBounds (middle - 23, 127, 46, 16);
    }
}
} // namespace halvex
