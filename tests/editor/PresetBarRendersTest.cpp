#include "DesktopWindows.h"
#include "PresetBarTestHelpers.h"
#include "editor/CRTDialogWindow.h"
#include "look/LookTestHelpers.h"

using namespace halvex;

using namespace preset_bar_testing;

// Pictures of the preset bar and the save prompt, written as PNG for a person to look at, plus
// the few pixels the drawing fixes exactly.

namespace
{
// The pictures go to "renders" at the top of the build folder (the one holding CMakeCache.txt).
bool writePng (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    for (auto dir = folder; dir.getParentDirectory() != dir; dir = dir.getParentDirectory())
    {
        if (dir.getChildFile ("CMakeCache.txt").existsAsFile())
        {
            folder = dir;
            break;
        }
    }

    auto file = folder.getChildFile ("renders").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

// One GlowButton drawn in a given mouse state, on the bar's own look-and-feel.
juce::Image glowButton (bool highlighted, bool down)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    GlowButton button ("LOAD");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (38, 33);

    auto image = look_testing::render (38, 33, [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); });
    button.setLookAndFeel (nullptr);
    return image;
}
} // namespace

TEST_F (PresetBarTest, RendersTheBar)
{
    writePreset ("Warm Lead", 0.1f);
    auto& bar = makeBar();

    click (">");
    for (int tick = 0; tick < 51; ++tick)
        bar.timerCallback();
    EXPECT_TRUE (writePng (snapshot (bar, 3.0f), "preset-bar.png"));

    bar.showStatusMessage ("PRESET SAVED!");
    EXPECT_TRUE (writePng (snapshot (bar, 3.0f), "preset-bar-status.png"));
    for (int tick = 0; tick < 30; ++tick)
        bar.timerCallback();
    EXPECT_TRUE (writePng (snapshot (bar, 3.0f), "preset-bar-status-fading.png"));

    // The bar's outline: 0x99D3D3D3 over the dark fill, halfway down the left edge.
    const auto image = snapshot (bar, 1.0f);
    const auto edge = image.getPixelAt (1, 23);
    EXPECT_GT (look_testing::brightness (edge), 80);
    EXPECT_LT (look_testing::brightness (image.getPixelAt (3, 23)), 40);
}

TEST_F (PresetBarTest, GlowButtonBrightensUnderTheMouse)
{
    const auto resting = glowButton (false, false);
    const auto hovered = glowButton (true, false);
    const auto pressed = glowButton (true, true);

    juce::Image strip (juce::Image::ARGB, 3 * 38 + 20, 33, true);
    {
        juce::Graphics g (strip);
        g.drawImageAt (resting, 0, 0);
        g.drawImageAt (hovered, 48, 0);
        g.drawImageAt (pressed, 96, 0);
    }
    EXPECT_TRUE (
        writePng (strip.rescaled (strip.getWidth() * 4, strip.getHeight() * 4, juce::Graphics::lowResamplingQuality),
                  "glow-buttons.png"));

    // Along the middle of the top edge: the edge brightens under the mouse and more when
    // pressed, and the glow reaches two pixels further in than the resting outline.
    const auto at = [] (const juce::Image& image, int y)
    { return look_testing::brightness (image.getPixelAt (19, y)); };
    EXPECT_GT (at (hovered, 0), at (resting, 0));
    EXPECT_GT (at (pressed, 0), at (hovered, 0));
    for (int y : { 1, 2 })
    {
        EXPECT_GT (at (hovered, y), at (resting, y) + 20) << y;
        EXPECT_GT (at (pressed, y), at (hovered, y)) << y;
    }

    // The label keeps clear of the outline on both sides.
    for (int y = 3; y < 30; ++y)
        for (int x : { 0, 1, 2, 35, 36, 37 })
            EXPECT_LT (look_testing::brightness (resting.getPixelAt (x, y)), 200) << x << ", " << y;

    EXPECT_TRUE (look_testing::samePixels (glowButton (false, true), resting))
        << "down without the mouse over looks like resting";

    // The label is drawn in white in the middle in every state.
    for (const auto* image : { &resting, &hovered, &pressed })
    {
        int lit = 0;
        for (int y = 10; y < 23; ++y)
            for (int x = 8; x < 30; ++x)
                lit += look_testing::brightness (image->getPixelAt (x, y)) > 150 ? 1 : 0;
        EXPECT_GT (lit, 20);
    }
}

TEST_F (PresetBarTest, RendersAnOpenSavePrompt)
{
    ASSERT_TRUE (prepareDesktopWindows()) << "the save prompt needs a display: run the tests under xvfb-run";

    writePreset ("Warm Lead", 0.1f);
    auto& bar = makeBar();
    click (">");
    click ("SAVE");

    auto* window = bar.getSavePrompt();
    ASSERT_NE (window, nullptr);
    for (int tick = 0; tick < 14; ++tick)
        window->timerCallback();

    EXPECT_TRUE (writePng (snapshot (*window, 3.0f), "save-prompt.png"));

    // An opaque window must cover every pixel itself, corners included; the border is the
    // brightest thing on the left side, brighter than the panel inside it.
    const auto image = snapshot (*window, 1.0f);
    const auto middle = image.getHeight() / 2;
    for (auto corner : { juce::Point<int> (0, 0),
                         { image.getWidth() - 1, 0 },
                         { 0, image.getHeight() - 1 },
                         { image.getWidth() - 1, image.getHeight() - 1 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 255) << corner.toString();
    EXPECT_GT (look_testing::brightness (image.getPixelAt (8, middle)),
               look_testing::brightness (image.getPixelAt (20, middle)) + 60);

    window->dismiss();
    deliverPendingMessages();
}
