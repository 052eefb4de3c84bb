/*
 * Draws a one-line progress bar in place with carriage returns. Whether anything is drawn is
 * decided once, at construction, by whether the stream is a terminal. lastPercent both suppresses
 * redundant redraws and records whether a bar line is open, which finish and clear use before
 * ending or blanking it.
 */
#include "ProgressBar.h"

#include <unistd.h>

namespace halvex::render
{
ProgressBar::ProgressBar (std::FILE* output)
    : stream (output), shown (output != nullptr && isatty (fileno (output)) != 0)
{
}

ProgressBar::~ProgressBar() { finish(); }

juce::String ProgressBar::format (double fraction, int width)
{
    const auto clamped = juce::jlimit (0.0, 1.0, fraction);
    // The filled count rounds down: 0.5 at width 40 gives 20 '#', 20 '-' and " 50%".
    const auto filled = static_cast<int> (clamped * width);
    const auto percent = static_cast<int> (clamped * 100.0);

    return "rendering [" + juce::String::repeatedString ("#", filled)
           + juce::String::repeatedString ("-", width - filled) + "] " + juce::String (percent).paddedLeft (' ', 3)
           + "%";
}

void ProgressBar::update (double fraction)
{
    if (! shown)
        return;

    // Redrawn only when the percentage changes: a long file has millions of blocks.
    const auto percent = static_cast<int> (juce::jlimit (0.0, 1.0, fraction) * 100.0);
    if (percent == lastPercent)
        return;

    lastPercent = percent;
    std::fprintf (stream, "\r%s", format (fraction).toRawUTF8());
    std::fflush (stream);
}

void ProgressBar::finish()
{
    // A newline is written only if a bar was drawn since the last finish or clear. The destructor
    // calls finish, so a drawn bar's line is always ended.
    if (shown && lastPercent >= 0)
        std::fputc ('\n', stream);

    lastPercent = -1;
}
void ProgressBar::clear()
{
    if (shown && lastPercent >= 0)
    {
        // The spaces cover exactly the width of a full bar, the widest the line ever gets.
        std::fprintf (stream, "\r%s\r", juce::String::repeatedString (" ", format (1.0).length()).toRawUTF8());
        std::fflush (stream);
    }

    lastPercent = -1;
}
} // namespace halvex::render
