/*
 * Drives the preset strip through PresetManager. Each action (a box choice, stepping, saving,
 * loading a chosen file or restoring factory presets) calls the manager, rebuilds the box from a
 * fresh scan with refreshPresetBox, and then shows a status text that a 16 ms timer fades out. The
 * box's item IDs index boxFiles, which is refilled on every refresh, so an ID holds only until the
 * next refresh. Prompts and the file chooser report back through lambdas holding a SafePointer, so
 * a reply arriving after this component is deleted does nothing.
 */
#include "PresetManagerComponent.h"

#include "CRTDialogWindow.h"
#include "ReplacePrompt.h"
#include "SavePrompt.h"
#include "look/Palette.h"

#include <cmath>

namespace halvex
{
namespace
{
    const char* const presetLoadedText = "PRESET LOADED!";
    const char* const presetSavedText = "PRESET SAVED!";
    const char* const nextPresetText = "NEXT PRESET";
    const char* const previousPresetText = "PREVIOUS PRESET";
    const char* const loadFailedText = "LOAD FAILED!";
    const char* const saveFailedText = "SAVE FAILED!";
    const char* const noPresetsText = "NO PRESETS";
    const char* const factoryRestoredText = "FACTORY RESTORED!";
    const char* const nothingToRestoreText = "NOTHING MISSING";
    const char* const restoreFailedText = "RESTORE FAILED!";
    const char* const restoreFactoryItemText = "Restore factory presets";

    // At 0.02 per 16 ms tick, a message fades from 1 to 0 in 50 ticks, about 0.8 s.
    constexpr float fadeStep = 0.02f;
} // namespace

PresetManagerComponent::PresetManagerComponent (PresetManager& manager) : presetManager (manager)
{
    presetBox.setLookAndFeel (&comboLookAndFeel);
    presetBox.addListener (this);
    addAndMakeVisible (presetBox);

    for (auto* button : { &saveButton, &loadButton, &nextButton, &prevButton })
    {
        // Only for the pixel font: the buttons draw everything else themselves.
        button->setLookAndFeel (&comboLookAndFeel);
        addAndMakeVisible (*button);
    }

    saveButton.onClick = [this] { openSavePrompt(); };
    loadButton.onClick = [this] { openFileChooser(); };
    nextButton.onClick = [this] { step (true); };
    prevButton.onClick = [this] { step (false); };

    // The first fill shows the current preset name as soon as the strip appears.
    refreshPresetBox();
}

PresetManagerComponent::~PresetManagerComponent()
{
    // An open prompt would otherwise call into this bar after the editor has gone.
    delete savePrompt.getComponent();
    // getComponent is null once a prompt has closed and deleted itself, and deleting null does
    // nothing.
    delete replacePrompt.getComponent();
    fileChooser.reset();
    stopTimer();

    presetBox.removeListener (this);
    presetBox.setLookAndFeel (nullptr);
    for (auto* button : { &saveButton, &loadButton, &nextButton, &prevButton })
        button->setLookAndFeel (nullptr);
}

void PresetManagerComponent::refreshPresetBox()
{
    // No notification anywhere: a notified change would load the shown name's folder file again,
    // which is a different preset when the current one came from elsewhere.
    presetBox.clear (juce::dontSendNotification);

    presetManager.rescanPresets();
    // A copy of the list is kept so the item IDs still map to files even if the manager rescans
    // later.
    boxFiles = presetManager.getPresetFiles();
    const auto currentFile = presetManager.getCurrentPresetFile();

    // Set as free text before the items exist, so a same-named folder file is not selected.
    presetBox.setText (presetManager.getCurrentPresetName(), juce::dontSendNotification);

    // This is the index of the first factory file, or boxFiles.size() if there is none. For [u1,
    // u2, f1] it is 2: a USER heading goes before u1 and a FACTORY heading before f1. With only
    // factory files, only FACTORY appears; with only user files, no heading appears. Every item
    // after firstFactory falls under FACTORY.
    const auto firstFactory =
        std::find_if (boxFiles.begin(),
                      boxFiles.end(),
                      [this] (const juce::File& file) { return presetManager.isFactoryPreset (file); })
        - boxFiles.begin();

    for (int i = 0; i < boxFiles.size(); ++i)
    {
        // Headings only when both kinds are listed; a user copy of a factory preset shares its name.
        if (i == firstFactory)
            presetBox.addSectionHeading ("FACTORY");
        else if (i == 0 && firstFactory < boxFiles.size())
            presetBox.addSectionHeading ("USER");

        // IDs start at 1 because 0 means no selection.
        presetBox.addItem (boxFiles[i].getFileNameWithoutExtension(), i + 1);
    }

    presetBox.addSeparator();
    // This ID cannot clash with a file's ID while fewer than 1048576 files are listed.
    presetBox.addItem (restoreFactoryItemText, restoreFactoryItemId);

    // indexOf gives -1 when the current preset is not in the folder. The free text set above then
    // stays, and no item is selected.
    const auto index = boxFiles.indexOf (currentFile);
    if (index >= 0)
        presetBox.setSelectedId (index + 1, juce::dontSendNotification);
}

void PresetManagerComponent::showStatusMessage (const juce::String& text)
{
    statusMessage = text;
    messageAlpha = 1.0f;
    repaint();
    // Restarting the timer while it is already running only resets its interval. A new message
    // therefore always starts a full fade.
    startTimer (16);
}

void PresetManagerComponent::timerCallback()
{
    messageAlpha -= fadeStep;

    // Repeated float subtraction can overshoot below zero, so the value is clamped before the
    // timer stops.
    if (messageAlpha <= 0.0f)
    {
        messageAlpha = 0.0f;
        stopTimer();
    }

    repaint();
}

void PresetManagerComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetBox)
        return;

    // The ID is 0 when the box shows text that is not one of its items.
    const auto id = presetBox.getSelectedId();

    if (id == restoreFactoryItemId)
    {
        restoreFactoryPresets();
        return;
    }

    juce::File file;

    if (id > 0 && id <= boxFiles.size())
        file = boxFiles[id - 1];
    else if (presetBox.getText().isNotEmpty())
        file = presetManager.getPresetFile (presetBox.getText());
    else
        return;

    if (presetManager.loadPreset (file))
    {
        showStatusMessage (presetLoadedText);
        return;
    }

    // Show again what is really loaded rather than the name that failed.
    refreshPresetBox();
    showStatusMessage (loadFailedText);
}

void PresetManagerComponent::restoreFactoryPresets()
{
    // A negative count means failure, zero means nothing was missing, and a positive count means
    // that many presets were written. The nested choice below maps those three cases onto the
    // three texts.
    const auto written = presetManager.restoreFactoryPresets();
    refreshPresetBox();
    showStatusMessage (written < 0 ? restoreFailedText : (written == 0 ? nothingToRestoreText : factoryRestoredText));
}

void PresetManagerComponent::step (bool forwards)
{
    // The folder is rescanned first, so files removed since the last refresh are not treated as
    // still present.
    presetManager.rescanPresets();

    if (presetManager.getPresetFiles().isEmpty())
    {
        refreshPresetBox();
        showStatusMessage (noPresetsText);
        return;
    }

    const auto loaded = forwards ? presetManager.loadNextPreset() : presetManager.loadPreviousPreset();
    // The box is refreshed whether or not the load succeeded, so it shows the preset that is
    // really loaded.
    refreshPresetBox();
    showStatusMessage (! loaded ? loadFailedText : (forwards ? nextPresetText : previousPresetText));
}

void PresetManagerComponent::saveTypedName (const juce::String& typedName)
{
    // A name of only spaces trims to empty and is dropped. The save prompt has already closed
    // itself by this point.
    const auto name = typedName.trim();
    if (name.isEmpty())
        return;

    // Per the header, this is true for an existing file that is not the current preset's. Only
    // then is the user asked first.
    if (presetManager.wouldReplaceAnotherFile (name))
        openReplacePrompt (name);
    else
        save (name);
}

void PresetManagerComponent::save (const juce::String& name)
{
    const auto saved = presetManager.savePreset (name);
    // The refresh lists a newly created file and selects it as the current preset.
    refreshPresetBox();
    showStatusMessage (saved ? presetSavedText : saveFailedText);
}

void PresetManagerComponent::loadChosenFile (const juce::File& file)
{
    // The chooser is done once its result has arrived; the next LOAD creates a new one.
    fileChooser.reset();

    // Cancelling gives an empty File, which fails this check, so nothing changes.
    if (! file.existsAsFile())
        return;

    const auto loaded = presetManager.loadPreset (file);
    refreshPresetBox();
    showStatusMessage (loaded ? presetLoadedText : loadFailedText);
}

CRTDialogWindow* PresetManagerComponent::getSavePrompt() const noexcept { return savePrompt.getComponent(); }

CRTDialogWindow* PresetManagerComponent::getReplacePrompt() const noexcept { return replacePrompt.getComponent(); }

void PresetManagerComponent::openReplacePrompt (const juce::String& name)
{
    // Any earlier replace prompt is removed, so at most one is open.
    delete replacePrompt.getComponent();

    replacePrompt = launchReplacePrompt (this,
                                         PresetManager::makeSafePresetName (name),
                                         comboLookAndFeel.getPixelFont (10.0f),
                                         [bar = SafePointer<PresetManagerComponent> (this), name]
                                         {
                                             // This is null if the strip was deleted before
                                             // REPLACE was clicked.
                                             if (bar != nullptr)
                                                 bar->save (name);
                                         });
}

void PresetManagerComponent::openSavePrompt()
{
    // A second SAVE click brings the open prompt forward instead of opening another.
    if (auto* open = savePrompt.getComponent(); open != nullptr && open->isVisible())
    {
        open->toFront (true);
        return;
    }

    savePrompt = launchSavePrompt (this,
                                   presetManager.getCurrentPresetName(),
                                   comboLookAndFeel.getPixelFont (10.0f),
                                   [bar = SafePointer<PresetManagerComponent> (this)] (const juce::String& typedName)
                                   {
                                       if (bar != nullptr)
                                           bar->saveTypedName (typedName);
                                   });
}

void PresetManagerComponent::openFileChooser()
{
    const juce::String title (
        juce::CharPointer_UTF8 ("\xf0\x9f\x93\x82 S\xc3\xa9lectionne un preset Halvex \xc3\xa0 charger"));

    fileChooser = std::make_unique<juce::FileChooser> (
        title, presetManager.getPresetDirectory(), "*" + PresetManager::PRESET_EXTENSION, true);

    // This opens without blocking, and only files can be chosen. The result arrives in the lambda
    // later.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [bar = SafePointer<PresetManagerComponent> (this)] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();
                                  if (bar != nullptr)
                                      bar->loadChosenFile (file);
                              });
}

void PresetManagerComponent::resized()
{
    const auto w = getWidth();
    // This centres a 24-high row: for a height of 40, row is 8.
    const auto row = (getHeight() - 24) / 2;

    presetBox.setBounds (w / 2 - 120, row, 240, 24);
    prevButton.setBounds (presetBox.getX() - 42, row, 38, 24);
    nextButton.setBounds (presetBox.getRight() + 4, row, 38, 24);
    // LOAD and SAVE are 33 high, starting 4 pixels above the row, so they stand 4 pixels over it
    // and 5 below.
    loadButton.setBounds (prevButton.getX() - 42, row - 4, 38, 33);
    saveButton.setBounds (nextButton.getRight() + 4, row - 4, 38, 33);
}

void PresetManagerComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // jmax keeps the inner rectangle from going negative when the strip is smaller than 2 pixels.
    const juce::Rectangle<float> inner (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));

    g.setGradientFill (
        juce::ColourGradient (palette::panelFill, 1.0f, 1.0f, palette::fieldFill, w - 1.0f, h - 1.0f, false));
    g.fillRoundedRectangle (inner, 4.0f);

    g.setColour (palette::barVeil);
    // The veil extends 2 pixels past the fill horizontally and 3 vertically, and is drawn over it.
    g.fillRoundedRectangle (inner.expanded (2.0f, 3.0f), 5.0f);

    g.setColour (palette::panelOutline);
    // The half-pixel inset keeps the outline inside the bounds.
    g.drawRoundedRectangle (inner.reduced (0.5f), 4.0f, 1.2f);
}

void PresetManagerComponent::paintOverChildren (juce::Graphics& g)
{
    // Below 0.01 the text would be practically invisible, so nothing is drawn.
    if (messageAlpha <= 0.01f)
        return;

    // The pulse ranges from 0.8 to 1.0 with a period of about 419 ms, computed as 2 * pi / 0.015.
    // It only moves because the fade timer keeps repainting.
    const auto pulse = (float) (0.9 + 0.1 * std::sin (juce::Time::getMillisecondCounterHiRes() * 0.015));
    const auto alpha = pulse * messageAlpha;

    // The text sits where the preset box is, which would hide it completely: cover the box's own
    // text with a plate in its colours. The plate stays opaque for most of the fade, so the two
    // texts overlap only while the message is already faint.
    const auto plateAlpha = juce::jmin (1.0f, messageAlpha * 3.0f);
    const auto plate = presetBox.getBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (palette::boxTop.withAlpha (plateAlpha),
                                             plate.getX(),
                                             plate.getY(),
                                             palette::boxBottom.withAlpha (plateAlpha),
                                             plate.getRight(),
                                             plate.getBottom(),
                                             false));
    g.fillRoundedRectangle (plate, 4.0f);

    // One weight only: the pixel font has no bold face.
    g.setColour (palette::turquoise.withAlpha (alpha));
    g.setFont (comboLookAndFeel.getPixelFont (9.0f));
    // The text is centred on the whole strip, which is also where resized centres the preset box.
    g.drawText (statusMessage, getLocalBounds().toFloat(), juce::Justification::centred, true);
}
} // namespace halvex
