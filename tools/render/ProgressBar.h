#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace halvex::render
{
// A one-line progress bar redrawn in place on a terminal. Only shown when the stream is a
// terminal, so redirected output and logs never fill up with carriage returns.
class ProgressBar
{
public:
    explicit ProgressBar (std::FILE* stream);
    ~ProgressBar();

    bool isShown() const noexcept { return shown; }
    void update (double fraction);

    // Ends the bar's line, so messages that follow start on a fresh one.
    void finish();

    // Blanks the bar's line and returns to its start, so a message can take it; the next
    // update draws the bar again.
    void clear();

    // The bar as drawn for a fraction, without the carriage return.
    static juce::String format (double fraction, int width = 40);

private:
    std::FILE* stream;
    bool shown;
    int lastPercent = -1;
};
} // namespace halvex::render
