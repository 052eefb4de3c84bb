// The X declarations, for the error handler below.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "../../host/PluginHostFixture.h"

// Opens the plug-in's editor the way a DAW does, in a window of the host on the X display, and
// photographs the screen with ImageMagick's `import`. The picture goes to the file named by
// HALVEX_EDITOR_SCREENSHOT (scripts/screenshot.sh points it at docs/editor.png), otherwise
// next to the test program.
namespace
{
constexpr int editorWidth = 1000;
constexpr int editorHeight = 400;

juce::File screenshotTarget()
{
    const auto requested = juce::SystemStats::getEnvironmentVariable ("HALVEX_EDITOR_SCREENSHOT", {});

    if (requested.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (requested);

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("renders").getChildFile ("editor-window.png");
}

// The editor's area of the screen, as the X server shows it.
juce::Image photographScreen()
{
    const auto shot = juce::File::createTempFile (".png");
    juce::ChildProcess import;

    if (! import.start (juce::StringArray { "import", "-window", "root", shot.getFullPathName() }))
    {
        ADD_FAILURE() << "ImageMagick's import is needed for the window screenshot (scripts/install-deps.sh installs it)";
        return {};
    }

    import.waitForProcessToFinish (20000);
    const auto picture = juce::ImageFileFormat::loadFrom (shot);
    shot.deleteFile();

    if (! picture.isValid())
    {
        ADD_FAILURE() << "import wrote no picture: " << import.readAllProcessOutput();
        return {};
    }

    return picture.getClippedImage ({ 0, 0, editorWidth, editorHeight }).createCopy();
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

void settle (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A console program gets none of the X error handling that a JUCE application (and so a real
// DAW) installs. Without a window manager some window-property queries fail harmlessly, and
// Xlib's default handler would end the whole process over them.
struct ScopedTolerantXErrors
{
    ScopedTolerantXErrors() { previous = juce::X11Symbols::getInstance()->xSetErrorHandler (ignore); }
    ~ScopedTolerantXErrors() { juce::X11Symbols::getInstance()->xSetErrorHandler (previous); }

    static int ignore (::Display*, XErrorEvent*) { return 0; }

    XErrorHandler previous = nullptr;
};
} // namespace

TEST_F (PluginHostFixture, EditorShowsInAHostWindowAndItsDisplayFollowsTheSound)
{
    ASSERT_TRUE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr) << "run under a display (xvfb-run)";
    const ScopedTolerantXErrors xErrors;

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), editorWidth);
    EXPECT_EQ (editor->getHeight(), editorHeight);

    // A bare window at the top-left corner of the screen, so the editor's pixels are at known places.
    juce::Component window;
    window.setBounds (0, 0, editorWidth, editorHeight);
    window.addAndMakeVisible (*editor);
    window.addToDesktop (0);
    window.setVisible (true);
    settle (1500);

    const auto atDefaults = photographScreen();
    ASSERT_TRUE (atDefaults.isValid());

    // The header strip is the editor's own gradient: proof that the plug-in drew into the window.
    const auto header = atDefaults.getPixelAt (850, 25);
    EXPECT_NEAR (header.getRed(), 0x0c, 3);
    EXPECT_NEAR (header.getGreen(), 0x0c, 3);
    EXPECT_NEAR (header.getBlue(), 0x0e, 3);

    for (auto [name, value] : { std::pair { "Shape Amount Top", 0.8f }, { "Shape Type Top", 4.0f / 6.0f }, { "Warp Amount Bottom", 0.5f }, { "Warp Type Bottom", 10.0f / 11.0f }, { "Saturation Amount Bottom", 0.3f }, { "Circuitry Top", 1.0f / 8.0f }, { "Split Mode", 0.5f }, { "Output Level Top", 0.75f }, { "Dry/Wet Bottom", 0.5f } })
        if (auto* parameter = findParameter (*instance, name))
            parameter->setValueNotifyingHost (value);

    settle (1000);
    const auto worked = photographScreen();
    ASSERT_TRUE (worked.isValid());

    const juce::Rectangle<int> display { 445, 170, 110, 110 };
    EXPECT_GT (differingPixels (atDefaults, worked, display), display.getWidth() * 4) << "the transfer display moved";
    EXPECT_GT (differingPixels (atDefaults, worked, { 565, 159, 136, 136 }), 200) << "the Top shape knob turned";

    const auto target = screenshotTarget();
    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream stream (target);
    juce::PNGImageFormat png;
    EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (worked, stream)) << target.getFullPathName();

    window.removeFromDesktop();
    window.removeChildComponent (editor.get());
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    settle (100);
}
