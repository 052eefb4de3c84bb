#include "PluginEditor.h"

#include "BinaryData.h"
#include "processor/ChoiceLists.h"
#include "processor/ParameterIDs.h"

namespace ID = halvex::ParamIDs;

namespace
{
juce::Image decode (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Titles and the link art are held at twice their pixel size; the components scale them down,
// which keeps the thin lettering crisp.
juce::Image upscaled (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    return image.rescaled (image.getWidth() * 2, image.getHeight() * 2, juce::Graphics::highResamplingQuality);
}

// Hard-edged light grey wherever the art has any coverage, transparent elsewhere.
juce::Image tintedLink (const juce::Image& image)
{
    auto tinted = image.createCopy();
    const auto tint = juce::Colour::fromString ("#d3d3d3").withAlpha ((juce::uint8) 230);

    juce::Image::BitmapData pixels (tinted, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour (x, y, pixels.getPixelColour (x, y).getAlpha() > 0 ? tint : juce::Colours::transparentBlack);

    return tinted;
}

void setTitleImage (juce::ImageComponent& title, const juce::Image& image)
{
    title.setImage (image, juce::RectanglePlacement::centred);
}
} // namespace

HalvexAudioProcessorEditor::HalvexAudioProcessorEditor (HalvexAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setName ("Halvex");
    setSize (1000, 400);

    backgroundImage = decode (BinaryData::Background_png, BinaryData::Background_pngSize);
    leftStripeImage = decode (BinaryData::LeftStripe_png, BinaryData::LeftStripe_pngSize);
    rightStripeImage = decode (BinaryData::RightStripe_png, BinaryData::RightStripe_pngSize);

    knobLookAndFeel = std::make_unique<HalvexKnobLookAndFeel>();
    comboLookAndFeel = std::make_unique<CRTComboBoxLookAndFeel>();

    const auto outputTitle = upscaled (decode (BinaryData::OutputLabel_png, BinaryData::OutputLabel_pngSize));
    const auto mixTitle = upscaled (decode (BinaryData::MixLabel_png, BinaryData::MixLabel_pngSize));

    for (auto* title : { &topOutputTitle, &bottomOutputTitle })
    {
        setTitleImage (*title, outputTitle);
        addAndMakeVisible (*title);
    }

    for (auto* title : { &topMixTitle, &bottomMixTitle })
    {
        setTitleImage (*title, mixTitle);
        addAndMakeVisible (*title);
    }

    // The cached copy is shared with every other open editor.
    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize);
    visualizerPanelImage = backgroundImage;

    setupPanel (visualizerPanel, visualizerPanelImage, juce::Colour (0x1affffff), juce::Colour (0x33ffffff));
    visualizerPanel.setEnabled (false);
    addAndMakeVisible (visualizerPanel);

    for (auto& panel : knobPanels)
        addClickThroughPanel (panel);

    for (auto* panel : { &leftCircuitryPanel, &rightCircuitryPanel, &crossoverPanel, &splitPanel })
        addClickThroughPanel (*panel);

    for (auto* letter : { &letterB, &letterT, &letterM, &letterS, &letterL, &letterR })
    {
        letter->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*letter);
    }

    setupKnob (topShapeKnob, ID::topShapeAmount, topShapeAttachment);
    topShapeKnob.textFromValueFunction = amountText;
    setupTypeBox (topShapeTypeBox, halvex::shapeTypeNames, halvex::shapeTypeShortNames, ID::topShapeType, topShapeTypeAttachment);
    setupKnob (topWarpKnob, ID::topWarpAmount, topWarpAttachment);
    topWarpKnob.textFromValueFunction = amountText;
    setupTypeBox (topWarpTypeBox, halvex::warpTypeNames, halvex::warpTypeShortNames, ID::topWarpType, topWarpTypeAttachment);
    setupKnob (topSatKnob, ID::topSatAmount, topSatAttachment);
    topSatKnob.textFromValueFunction = amountText;
    setupTypeBox (topSatTypeBox, halvex::saturationTypeNames, halvex::saturationTypeShortNames, ID::topSatType, topSatTypeAttachment);

    setupKnob (bottomShapeKnob, ID::bottomShapeAmount, bottomShapeAttachment);
    bottomShapeKnob.textFromValueFunction = amountText;
    setupTypeBox (bottomShapeTypeBox, halvex::shapeTypeNames, halvex::shapeTypeShortNames, ID::bottomShapeType, bottomShapeTypeAttachment);
    setupKnob (bottomWarpKnob, ID::bottomWarpAmount, bottomWarpAttachment);
    bottomWarpKnob.textFromValueFunction = amountText;
    setupTypeBox (bottomWarpTypeBox, halvex::warpTypeNames, halvex::warpTypeShortNames, ID::bottomWarpType, bottomWarpTypeAttachment);
    setupKnob (bottomSatKnob, ID::bottomSatAmount, bottomSatAttachment);
    bottomSatKnob.textFromValueFunction = amountText;
    setupTypeBox (bottomSatTypeBox, halvex::saturationTypeNames, halvex::saturationTypeShortNames, ID::bottomSatType, bottomSatTypeAttachment);

    setupCircuitryBox (topCircuitryBox, ID::topCircuitryType, topCircuitryAttachment);
    setupCircuitryBox (bottomCircuitryBox, ID::bottomCircuitryType, bottomCircuitryAttachment);

    addAndMakeVisible (exciterTypeBox);
    exciterTypeBox.setLookAndFeel (comboLookAndFeel.get());
    exciterTypeBox.addItemList (halvex::exciterTypeNames, 1);
    exciterTypeBox.setJustificationType (juce::Justification::centred);
    exciterTypeBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    exciterTypeBox.setTooltip ("Select the exciter algorithm type");
    exciterTypeAttachment = std::make_unique<ComboBoxAttachment> (audioProcessor.apvts, ID::exciterType, exciterTypeBox);

    setupLinearSlider (topDryWetSlider, dryWetSliderLookAndFeel, ID::topDryWet, topDryWetAttachment);
    setupLinearSlider (topOutputSlider, outputSliderLookAndFeel, ID::topOutputLevel, topOutputAttachment);
    setupLinearSlider (bottomDryWetSlider, dryWetSliderLookAndFeel, ID::bottomDryWet, bottomDryWetAttachment);
    setupLinearSlider (bottomOutputSlider, leftOutputSliderLookAndFeel, ID::bottomOutputLevel, bottomOutputAttachment);

    // Its bubble keeps the parameter's own text: the value means a frequency or an amount.
    setupKnob (crossoverKnob, ID::crossover, crossoverAttachment);
    crossoverKnob.setTooltip ("Crossover / Exciter Amount (depends on mode)");

    setupSplitModeBox();
    setupBandLinkButton();
    setupTitles();
    installBandLinkMirroring();
    installTransferFunction();
    updateBandLetters();

    presetBar = std::make_unique<PresetManagerComponent> (audioProcessor.presetManager);
    addAndMakeVisible (*presetBar);
    presetBar->setBounds ((getWidth() - 420) / 2, 2, 420, 46);
    presetBar->setAlpha (0.96f);
    presetBar->toFront (false);

    // Beside the preset bar, in the header's free right-hand side.
    oversamplingSelector = std::make_unique<OversamplingSelector> (audioProcessor.getOversamplingParameter(), audioProcessor.getRenderOversamplingParameter());
    addAndMakeVisible (*oversamplingSelector);
    oversamplingSelector->setBounds (getWidth() - 110, 12, 78, 26);

    const auto logo = decode (BinaryData::HalvexLogoOnly_png, BinaryData::HalvexLogoOnly_pngSize);
    const auto name = decode (BinaryData::HalvexNameLabel_png, BinaryData::HalvexNameLabel_pngSize);

    if (logo.isValid() && name.isValid())
    {
        setTitleImage (logoComponent, logo);
        setTitleImage (nameComponent, name);
        addAndMakeVisible (logoComponent);
        addAndMakeVisible (nameComponent);
    }

    logoComponent.toFront (true);
    nameComponent.toFront (true);

    startTimer (33);
}

HalvexAudioProcessorEditor::~HalvexAudioProcessorEditor()
{
    stopTimer();

    for (auto* knob : { &topShapeKnob, &topWarpKnob, &topSatKnob, &bottomShapeKnob, &bottomWarpKnob, &bottomSatKnob, static_cast<juce::Slider*> (&crossoverKnob) })
        knob->setLookAndFeel (nullptr);

    for (auto* box : { &topShapeTypeBox, &topWarpTypeBox, &topSatTypeBox, &bottomShapeTypeBox, &bottomWarpTypeBox, &bottomSatTypeBox, &topCircuitryBox, &bottomCircuitryBox, &exciterTypeBox, &splitModeBox })
        box->setLookAndFeel (nullptr);

    for (auto* slider : { &topDryWetSlider, &topOutputSlider, &bottomDryWetSlider, &bottomOutputSlider })
        slider->setLookAndFeel (nullptr);

    splitModeAttachment.reset();
    exciterTypeAttachment.reset();
    knobLookAndFeel.reset();
    comboLookAndFeel.reset();
    presetBar.reset();
    oversamplingSelector.reset();
}

//==============================================================================
void HalvexAudioProcessorEditor::setupKnob (juce::Slider& slider, const juce::String& parameterID, std::unique_ptr<SliderAttachment>& attachment)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setPopupDisplayEnabled (true, true, this, 2000);
    slider.setLookAndFeel (knobLookAndFeel.get());
    attachment = std::make_unique<SliderAttachment> (audioProcessor.apvts, parameterID, slider);
}

void HalvexAudioProcessorEditor::setupLinearSlider (juce::Slider& slider, juce::LookAndFeel& meterLookAndFeel, const juce::String& parameterID, std::unique_ptr<SliderAttachment>& attachment)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&meterLookAndFeel);
    attachment = std::make_unique<SliderAttachment> (audioProcessor.apvts, parameterID, slider);
}

// onChange goes in before the attachment, whose first update then already shows the short label.
void HalvexAudioProcessorEditor::setupTypeBox (juce::ComboBox& box, const juce::StringArray& names, const juce::StringArray& shortNames, const juce::String& parameterID, std::unique_ptr<ComboBoxAttachment>& attachment)
{
    addAndMakeVisible (box);
    box.setLookAndFeel (comboLookAndFeel.get());
    box.addItemList (names, 1);
    box.setTextWhenNothingSelected (shortNames[0]);
    box.onChange = [&box, &shortNames]
    { showShortLabel (box, shortNames); };
    attachment = std::make_unique<ComboBoxAttachment> (audioProcessor.apvts, parameterID, box);
}

void HalvexAudioProcessorEditor::setupCircuitryBox (juce::ComboBox& box, const juce::String& parameterID, std::unique_ptr<ComboBoxAttachment>& attachment)
{
    addAndMakeVisible (box);
    box.setLookAndFeel (comboLookAndFeel.get());
    box.addItemList (halvex::circuitryTypeNames, 1);
    box.setTextWhenNothingSelected ("DGTAL");
    box.onChange = [&box]
    { showCircuitryLabel (box); };
    attachment = std::make_unique<ComboBoxAttachment> (audioProcessor.apvts, parameterID, box);
    box.setVisible (true);
}

// The box only shows the mode; the processor resets Poly Control itself when the mode changes.
void HalvexAudioProcessorEditor::setupSplitModeBox()
{
    addAndMakeVisible (splitModeBox);
    splitModeBox.setLookAndFeel (comboLookAndFeel.get());
    splitModeBox.addItemList (halvex::splitModeNames, 1);
    splitModeAttachment = std::make_unique<ComboBoxAttachment> (audioProcessor.apvts, ID::splitMode, splitModeBox);
    splitModeBox.onChange = [this]
    { splitModeShown(); };

    if (auto* mode = audioProcessor.apvts.getRawParameterValue (ID::splitMode))
        splitModeBox.setSelectedId ((int) mode->load() + 1, juce::dontSendNotification);
}

// Both image sets are the tinted link, so the button looks the same whether or not it is on.
void HalvexAudioProcessorEditor::setupBandLinkButton()
{
    const auto plain = upscaled (decode (BinaryData::BandLinkButton_png, BinaryData::BandLinkButton_pngSize));

    if (plain.isValid())
    {
        bandLinkPlainDrawable = std::make_unique<juce::DrawableImage> (plain);
        bandLinkTintedDrawable = std::make_unique<juce::DrawableImage> (tintedLink (plain));

        bandLinkButton.setImages (bandLinkPlainDrawable.get(), bandLinkTintedDrawable.get(), bandLinkTintedDrawable.get());
        bandLinkButton.setImages (bandLinkTintedDrawable.get(), bandLinkTintedDrawable.get(), bandLinkTintedDrawable.get());
    }

    addAndMakeVisible (bandLinkButton);
    bandLinkButton.setClickingTogglesState (true);
    bandLinkButton.onClick = [this]
    { bandLinkClicked(); };
}

void HalvexAudioProcessorEditor::setupTitles()
{
    auto cachedUpscaled = [] (const void* data, int size)
    { return upscaled (juce::ImageCache::getFromMemory (data, size)); };

    const auto shaper = cachedUpscaled (BinaryData::Shaper_png, BinaryData::Shaper_pngSize);
    const auto warper = cachedUpscaled (BinaryData::Warper_png, BinaryData::Warper_pngSize);
    const auto warmer = cachedUpscaled (BinaryData::Warmer_png, BinaryData::Warmer_pngSize);

    const std::pair<juce::ImageComponent*, const juce::Image*> sectionTitles[] = {
        { &bottomShaperTitle, &shaper }, { &topShaperTitle, &shaper }, { &bottomWarperTitle, &warper }, { &topWarperTitle, &warper }, { &bottomWarmerTitle, &warmer }, { &topWarmerTitle, &warmer }
    };

    for (auto& [title, image] : sectionTitles)
    {
        setTitleImage (*title, *image);
        addAndMakeVisible (*title);
    }

    setTitleImage (letterB, decode (BinaryData::Blabel_png, BinaryData::Blabel_pngSize));
    setTitleImage (letterT, decode (BinaryData::TLabel_png, BinaryData::TLabel_pngSize));
    setTitleImage (letterM, decode (BinaryData::MLabel_png, BinaryData::MLabel_pngSize));
    setTitleImage (letterS, decode (BinaryData::SLabel_png, BinaryData::SLabel_pngSize));
    setTitleImage (letterL, decode (BinaryData::LLabel_png, BinaryData::LLabel_pngSize));
    setTitleImage (letterR, decode (BinaryData::RLabel_png, BinaryData::RLabel_pngSize));

    const auto circuitry = upscaled (decode (BinaryData::CircuitryLabel_png, BinaryData::CircuitryLabel_pngSize));

    if (circuitry.isValid())
    {
        for (auto* title : { &leftCircuitryTitle, &rightCircuitryTitle })
        {
            setTitleImage (*title, circuitry);
            title->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*title);
        }
    }
}
