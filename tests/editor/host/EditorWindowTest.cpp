// The X declarations, for the error handler below.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "../../host/PluginHostFixture.h"

// Opens the plug-in's editor the way a DAW does, in a window of the host on the X display, and
// photographs the screen with ImageMagick's `import`. The picture goes to the file named by
// HALVEX_EDITOR_SCREENSHOT (scripts/screenshot.sh points it at docs/editor.png), otherwise
// next to the test program; beside it go editor-readout.png (the mouse over a slider) and, when
// HALVEX_EDITOR_SCREENSHOT_200 names a file and the screen is large enough, the editor at 200 %.
// The mouse is the X server's own, moved by xdotool.
namespace
{
constexpr int editorWidth = 1000;
constexpr int editorHeight = 400;

juce::File screenshotTarget()
{
    const auto requested = juce::SystemStats::getEnvironmentVariable ("HALVEX_EDITOR_SCREENSHOT", {});

    if (requested.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (requested);

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getSiblingFile ("renders")
        .getChildFile ("editor-window.png");
}

// The editor's area of the screen, as the X server shows it.
juce::Image photographScreen (int width = editorWidth, int height = editorHeight)
{
    const auto shot = juce::File::createTempFile (".png");
    juce::ChildProcess import;

    if (! import.start (juce::StringArray { "import", "-window", "root", shot.getFullPathName() }))
    {
        ADD_FAILURE()
            << "ImageMagick's import is needed for the window screenshot (scripts/install-deps.sh installs it)";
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

    return picture.getClippedImage ({ 0, 0, width, height }).createCopy();
}

// Runs xdotool with these arguments (pointer moves and button presses on the X display).
bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;

    if (! process.start (command))
    {
        ADD_FAILURE() << "xdotool is needed to move the pointer (scripts/install-deps.sh installs it)";
        return false;
    }

    process.waitForProcessToFinish (10000);
    return process.getExitCode() == 0;
}

bool writePicture (const juce::Image& picture, const juce::File& target)
{
    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream stream (target);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (picture, stream);
}

// What the host hears of one parameter: gestures and values, in order.
struct HostGestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { events.add ("set"); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    juce::StringArray events;
};

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

void settle (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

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
    ASSERT_TRUE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        << "run under a display (xvfb-run)";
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

    for (auto [name, value] : { std::pair { "Shape Amount Top", 0.8f },
                                { "Shape Type Top", 4.0f / 6.0f },
                                { "Warp Amount Bottom", 0.5f },
                                { "Warp Type Bottom", 10.0f / 11.0f },
                                { "Saturation Amount Bottom", 0.3f },
                                { "Circuitry Top", 1.0f / 8.0f },
                                { "Split Mode", 0.5f },
                                { "Output Level Top", 0.75f },
                                { "Dry/Wet Bottom", 0.5f } })
        if (auto* parameter = findParameter (*instance, name))
            parameter->setValueNotifyingHost (value);

    // A second of a sine a little under -6 dBFS plays meanwhile, so the meters show it.
    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 45; ++i)
    {
        for (int n = 0; n < 512; ++n)
        {
            const auto phase = juce::MathConstants<double>::twoPi * 220.0 * (i * 512 + n) / 48000.0;
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, n, 0.45f * (float) std::sin (phase));
        }

        instance->processBlock (block, midi);
        settle (20);
    }

    const auto worked = photographScreen();
    ASSERT_TRUE (worked.isValid());
    EXPECT_GT (differingPixels (atDefaults, worked, { 926, 62, 46, 180 }), 200) << "the meters show the sound";

    const juce::Rectangle<int> display { 445, 170, 110, 110 };
    EXPECT_GT (differingPixels (atDefaults, worked, display), display.getWidth() * 4) << "the transfer display moved";
    EXPECT_GT (differingPixels (atDefaults, worked, { 565, 159, 136, 136 }), 200) << "the Top shape knob turned";

    const auto target = screenshotTarget();
    EXPECT_TRUE (writePicture (worked, target)) << target.getFullPathName();

    // A drag on the Top shape knob reaches the host as one gesture, the values inside it.
    auto* shape = findParameter (*instance, "Shape Amount Top");
    ASSERT_NE (shape, nullptr);
    HostGestureLog log;
    shape->addListener (&log);
    const auto before = shape->getValue();

    EXPECT_TRUE (xdotool ({ "mousemove", "633", "225", "mousedown", "1" }));
    settle (200);
    for (auto y : { "235", "250", "262", "275" })
    {
        EXPECT_TRUE (xdotool ({ "mousemove", "633", y }));
        settle (80);
    }
    EXPECT_TRUE (xdotool ({ "mouseup", "1" }));
    settle (300);
    shape->removeListener (&log);

    EXPECT_NEAR (shape->getValue(), before - 0.2f, 0.01f) << "dragged down 50 pixels";
    ASSERT_GE (log.events.size(), 3) << log.events.joinIntoString (", ");
    EXPECT_EQ (log.events[0], "begin") << log.events.joinIntoString (", ");
    EXPECT_EQ (log.events[log.events.size() - 1], "end") << log.events.joinIntoString (", ");
    EXPECT_EQ (log.events.indexOf ("begin", false, 1), -1) << "one gesture: " << log.events.joinIntoString (", ");
    EXPECT_TRUE (log.events.contains ("set"));

    // The mouse resting over the Top output slider shows its readout.
    EXPECT_TRUE (xdotool ({ "mousemove", "750", "351" }));
    settle (600);
    const auto withReadout = photographScreen();
    EXPECT_GT (differingPixels (withReadout, worked, { 650, 300, 200, 40 }), 300) << "the readout over the slider";
    EXPECT_TRUE (writePicture (withReadout, target.getSiblingFile ("editor-readout.png")));
    EXPECT_TRUE (xdotool ({ "mousemove", "990", "395" }));

    // The window at twice the size, when a picture of it is asked for.
    const auto target200 = juce::SystemStats::getEnvironmentVariable ("HALVEX_EDITOR_SCREENSHOT_200", {});
    if (target200.isNotEmpty())
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        ASSERT_TRUE (screen.getWidth() >= 2 * editorWidth && screen.getHeight() >= 2 * editorHeight)
            << "the 200 % picture needs a screen of 2000 x 800";

        window.setSize (2 * editorWidth, 2 * editorHeight);
        editor->setSize (2 * editorWidth, 2 * editorHeight);
        settle (1500);
        EXPECT_EQ (editor->getWidth(), 2 * editorWidth);
        const auto doubled = photographScreen (2 * editorWidth, 2 * editorHeight);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (target200);
        EXPECT_TRUE (writePicture (doubled, file)) << file.getFullPathName();
    }

    // The click gave the plug-in's embedded window the keyboard focus: it must go while the
    // host window it lives in still has its peer.
    window.removeChildComponent (editor.get());
    window.removeFromDesktop();
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    settle (100);
}
