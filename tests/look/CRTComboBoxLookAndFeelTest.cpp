/*
 * Renders the combo box look-and-feel into offscreen images and checks its drawing pixel by pixel:
 * the colours it sets, the box's scanlines and rim, where box text and popup-row text land, and
 * that popup rows and the separator ignore state the caller passes in. Most tests compare a
 * drawing with a reference drawing (a blank box, an empty row or a hand-painted gradient). They
 * then reason about the bounding box of the pixels that differ, so the assertions do not depend on
 * exact glyph shapes. Each picture is produced through look_testing::render at a fixed size.
 */
#include <gtest/gtest.h>

#include "LookTestHelpers.h"
#include "look/CRTComboBoxLookAndFeel.h"

#include <set>

using namespace halvex;

namespace
{
using look_testing::render;

// Passes false for the pressed flag and zeros for the button's position and size, so the picture
// holds what drawComboBox draws for box's current selection at width by height.
juce::Image drawBox (CRTComboBoxLookAndFeel& lookAndFeel, juce::ComboBox& box, int width, int height)
{
    return render (width,
                   height,
                   [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, width, height, false, 0, 0, 0, 0, box); });
}

// Draws one 140 by 24 popup row. The two falses are the ticked and sub-menu flags, {} is the
// shortcut text and nullptr the icon, so only separator, highlight, activity, text and text colour
// vary between calls.
juce::Image drawItem (CRTComboBoxLookAndFeel& lookAndFeel,
                      bool separator,
                      bool highlighted,
                      const juce::String& text,
                      bool active = true,
                      const juce::Colour* textColour = nullptr)
{
    return render (
        140,
        24,
        [&] (juce::Graphics& g)
        {
            lookAndFeel.drawPopupMenuItem (
                g, { 0, 0, 140, 24 }, separator, active, highlighted, false, false, text, {}, nullptr, textColour);
        });
}

// The bounding box of the pixels where two pictures differ.
juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b)
{
    // An empty result means the two pictures match pixel for pixel; b must be at least as large as
    // a, since every pixel of a is read from both. Callers assert the area is not empty before
    // using its centre.
    juce::Rectangle<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

juce::Colour brightestPixel (const juce::Image& image)
{
    // Starts from a default-constructed Colour, which a fully transparent image returns unchanged.
    // The strict comparison keeps the first of equally bright pixels in row order.
    juce::Colour best;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (look_testing::brightness (image.getPixelAt (x, y)) > look_testing::brightness (best))
                best = image.getPixelAt (x, y);
    return best;
}

// Replaces every item with a single item at id 1 and selects it without notifying listeners, so
// the next drawing shows that text.
void selectText (juce::ComboBox& box, const juce::String& text)
{
    box.clear (juce::dontSendNotification);
    box.addItem (text, 1);
    box.setSelectedId (1, juce::dontSendNotification);
}
} // namespace

TEST (CRTComboBoxLookAndFeel, SetsItsColours)
{
    CRTComboBoxLookAndFeel lookAndFeel;

    // Each pair is a colour id and the ARGB value the constructor must have set for it; the
    // entries with zero alpha are fully transparent.
    const std::pair<int, juce::uint32> colours[] {
        { juce::ComboBox::backgroundColourId, 0xFF000000 },  { juce::ComboBox::outlineColourId, 0x00000000 },
        { juce::ComboBox::arrowColourId, 0x00000000 },       { juce::ComboBox::textColourId, 0xFFFFFFFF },
        { juce::PopupMenu::backgroundColourId, 0xFF0A0E14 }, { juce::PopupMenu::textColourId, 0xFFFFFFFF },
    };

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (lookAndFeel.findColour (id), juce::Colour (argb)) << std::hex << id;
}

TEST (CRTComboBoxLookAndFeel, BoxHasAScanlineEveryThirdRow)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    const auto drawn = drawBox (lookAndFeel, box, 85, 25);

    // Reference face: the gradient painted into the same rounded rectangle with no scanlines. Rows
    // where the drawn box differs from it at column 40 count as darkened.
    const auto plain =
        render (85,
                25,
                [] (juce::Graphics& g)
                {
                    g.setGradientFill (
                        { juce::Colour (0xFF080C10), 0.0f, 0.0f, juce::Colour (0xFF10161E), 85.0f, 25.0f, false });
                    g.fillRoundedRectangle (0.0f, 0.0f, 85.0f, 25.0f, 4.0f);
                });

    // Lines at y = 2, 5, ..., 23 (eight of them); a one-pixel line on a row boundary darkens
    // the rows either side of it. The outline covers the top two and bottom two rows.
    std::set<int> lineRows;
    // Lines at y = 2, 5, 8, 11, 14, 17, 20 and 23 each add rows y - 1 and y. With a step of 3 no
    // row is added twice, so the set holds 16 rows, 1 through 23.
    for (int y = 2; y < 25; y += 3)
        lineRows.insert ({ y - 1, y });
    EXPECT_EQ (lineRows.size(), 16u);

    std::set<int> expectedRows, darkenedRows;
    // Only rows 2 to 22 are checked, leaving out the outline rows. This leaves 14 expected rows:
    // 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20 and 22.
    for (int y = 2; y <= 22; ++y)
    {
        if (lineRows.count (y) > 0)
            expectedRows.insert (y);

        const auto a = drawn.getPixelAt (40, y), b = plain.getPixelAt (40, y);
        // Scanlines may only darken the face, so the green channel never rises above the
        // reference.
        EXPECT_LE (a.getGreen(), b.getGreen()) << y;
        if (a != b)
            darkenedRows.insert (y);
    }

    // Set equality also requires every row between lines (3, 6, 9 and so on) to match the
    // reference exactly.
    EXPECT_EQ (darkenedRows, expectedRows);
}

TEST (CRTComboBoxLookAndFeel, BoxHasAFaintOutlineAndNoArrow)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    const auto drawn = drawBox (lookAndFeel, box, 85, 25);

    // The rim is lighter than the face but far from the text's white.
    for (const auto& p : { juce::Point<int> (40, 0), { 40, 24 }, { 0, 12 }, { 84, 12 } })
    {
        // The four points are the middles of the top, bottom, left and right edges. Each must be
        // more than 8 brighter than the face at the centre (40, 12), yet below 0x50.
        EXPECT_GT (look_testing::brightness (drawn.getPixelAt (p.x, p.y)),
                   look_testing::brightness (drawn.getPixelAt (40, 12)) + 8)
            << p.toString();
        EXPECT_LT (look_testing::brightness (drawn.getPixelAt (p.x, p.y)), 0x50) << p.toString();
    }

    // Nothing inside the rim is brighter than the gradient: no arrow, no text.
    EXPECT_LT (look_testing::brightness (brightestPixel (drawn.getClippedImage ({ 3, 3, 79, 19 }))), 0x18);
}

TEST (CRTComboBoxLookAndFeel, BoxTextIsCentredInsideItsMargins)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox empty, shortText, longText;
    selectText (shortText, "FOLD");
    selectText (longText, "A NAME FAR TOO LONG FOR THE BOX");

    const auto blank = drawBox (lookAndFeel, empty, 85, 25);
    const auto shortArea = differingArea (blank, drawBox (lookAndFeel, shortText, 85, 25));
    const auto longArea = differingArea (blank, drawBox (lookAndFeel, longText, 85, 25));

    ASSERT_FALSE (shortArea.isEmpty());
    // The short text's differing pixels must centre on the box's own centre, (42.5, 12.5) for 85
    // by 25, within a pixel and a half.
    EXPECT_NEAR (shortArea.getCentreX(), 42.5, 1.5);
    EXPECT_NEAR (shortArea.getCentreY(), 12.5, 1.5);

    // A long name is cut with an ellipsis inside (10, 4, 65, 17).
    ASSERT_FALSE (longArea.isEmpty());
    // (10, 4, 65, 17) spans x 10 to 75, leaving a 10 pixel margin on each side of the 85 pixel
    // box. A width above 50 shows the shortened text still fills most of that span.
    EXPECT_TRUE (juce::Rectangle<int> (10, 4, 65, 17).contains (longArea)) << longArea.toString();
    EXPECT_GT (longArea.getWidth(), 50);
}

TEST (CRTComboBoxLookAndFeel, BoxHidesItsOwnLabelSoTheTextShowsOnce)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    selectText (box, "FOLD");
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white); // as an owner might
    box.setBounds (0, 0, 85, 25);

    // The snapshot paints the box through the look-and-feel. Afterwards both the box's text
    // colour, set to white above, and its label's text colour must read as fully transparent.
    const auto snapshot = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);

    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0x00000000));
    for (auto* child : box.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_EQ (label->findColour (juce::Label::textColourId).getAlpha(), 0);
        }
    }

    // What the box shows is exactly the look-and-feel's own drawing: the label adds nothing.
    EXPECT_TRUE (look_testing::samePixels (snapshot, drawBox (lookAndFeel, box, 85, 25)));

    // Detaches the box from the look-and-feel before either local is destroyed.
    box.setLookAndFeel (nullptr);
}

TEST (CRTComboBoxLookAndFeel, PopupRowsShowHighlightAndTextAlpha)
{
    CRTComboBoxLookAndFeel lookAndFeel;

    const auto highlighted = drawItem (lookAndFeel, false, true, "MIX");
    const auto normal = drawItem (lookAndFeel, false, false, "MIX");

    // Corner pixels carry only the row background, so they distinguish the highlighted fill from
    // the normal one.
    EXPECT_EQ (highlighted.getPixelAt (0, 0), juce::Colour (0xFF192837));
    EXPECT_EQ (highlighted.getPixelAt (139, 23), juce::Colour (0xFF192837));
    EXPECT_EQ (normal.getPixelAt (0, 0), juce::Colour (0xFF0A0E14));
    EXPECT_EQ (normal.getPixelAt (139, 23), juce::Colour (0xFF0A0E14));

    // Fully covered text pixels: opaque white, or white at alpha 0xE6 over the dark row.
    const auto dimWhite = render (1,
                                  1,
                                  [] (juce::Graphics& g)
                                  {
                                      // Rebuilds a fully covered text pixel of a normal row: the
                                      // row colour, then white at alpha 0xE6 blended over it. The
                                      // expected value therefore carries the renderer's own
                                      // rounding.
                                      g.fillAll (juce::Colour (0xFF0A0E14));
                                      g.fillAll (juce::Colour (0xE6FFFFFF));
                                  })
                              .getPixelAt (0, 0);
    EXPECT_EQ (brightestPixel (highlighted), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (brightestPixel (normal), dimWhite);

    // Text centred in the row.
    const auto row = drawItem (lookAndFeel, false, false, "");
    // Compared with an empty row, so only the text differs; (70, 12) is the middle of the 140 by
    // 24 row.
    const auto textArea = differingArea (row, normal);
    EXPECT_NEAR (textArea.getCentreX(), 70.0, 1.5);
    EXPECT_NEAR (textArea.getCentreY(), 12.0, 1.5);
}

TEST (CRTComboBoxLookAndFeel, PopupRowsIgnoreActivityAndTheCallersTextColour)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    const juce::Colour red (0xFFFF0000);

    // For both highlight states, an inactive row and a row given a red text colour must both be
    // identical to the plain row.
    for (const auto highlighted : { false, true })
    {
        const auto plain = drawItem (lookAndFeel, false, highlighted, "SHAPE");
        EXPECT_TRUE (look_testing::samePixels (plain, drawItem (lookAndFeel, false, highlighted, "SHAPE", false)));
        EXPECT_TRUE (look_testing::samePixels (plain, drawItem (lookAndFeel, false, highlighted, "SHAPE", true, &red)));
    }
}

TEST (CRTComboBoxLookAndFeel, LongPopupTextStaysInsideTheSixPixelMargin)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    const auto blank = drawItem (lookAndFeel, false, false, "");
    const auto area = differingArea (blank, drawItem (lookAndFeel, false, false, "SOMETHING MUCH TOO LONG TO FIT"));

    ASSERT_FALSE (area.isEmpty());
    // (6, 6, 128, 12) spans x 6 to 134 and y 6 to 18, a 6 pixel margin on every side of the 140 by
    // 24 row.
    EXPECT_TRUE (juce::Rectangle<int> (6, 6, 128, 12).contains (area)) << area.toString();
}

TEST (CRTComboBoxLookAndFeel, PopupSeparatorIsASingleFaintGreyLine)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    // Drawn highlighted and with text, so any highlight fill or text would show in rows other than
    // the line's.
    const auto separator = drawItem (lookAndFeel, true, true, "ignored");

    // The line sits on the boundary between rows 11 and 12 and half covers each; nothing else
    // is drawn, not even the row background.
    for (int y = 0; y < 24; ++y)
    {
        const auto c = separator.getPixelAt (70, y);
        if (y == 11 || y == 12)
        {
            // Each of the two half-covered rows carries about half the line's coverage, hence the
            // tolerance on alpha and red.
            EXPECT_NEAR (c.getAlpha(), 0x33, 2) << y;
            EXPECT_NEAR (c.getRed(), 0xD3, 3) << y;
        }
        else
        {
            EXPECT_EQ (c.getAlpha(), 0) << y;
        }
    }
}

TEST (CRTComboBoxLookAndFeel, FiveLetterLabelsFitTheNarrowCircuitryBoxes)
{
    CRTComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox empty, label;
    selectText (label, "DGTAL");

    const auto blank = drawBox (lookAndFeel, empty, 60, 25);
    // Same comparison as the wide box, but in a 60 pixel box, where (10, 4, 40, 17) spans x 10 to
    // 50 and leaves 10 pixels each side.
    const auto area = differingArea (blank, drawBox (lookAndFeel, label, 60, 25));

    // Five 8 px letters span about 40 px; at 10 px the label would be cut to one letter and dots.
    ASSERT_FALSE (area.isEmpty());
    EXPECT_GE (area.getWidth(), 36) << area.toString();
    EXPECT_TRUE (juce::Rectangle<int> (10, 4, 40, 17).contains (area)) << area.toString();
}
