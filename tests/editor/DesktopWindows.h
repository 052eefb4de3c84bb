#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

namespace preset_bar_testing
{
// Real desktop windows need a display, and on a bare X server (Xvfb, no window manager) some of
// the atoms JUCE sets on a new window do not exist. A JUCE application ignores the resulting X
// errors with its own handler, but JUCE installs that only for standalone apps; without it Xlib's
// default handler ends the whole test program. Install the same ignoring handler here.
// Returns false when there is no display at all.
inline bool prepareDesktopWindows()
{
#if JUCE_LINUX
    if (std::getenv ("DISPLAY") == nullptr)
        return false;

    static const bool handlerInstalled = []
    {
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;

        auto* setHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler"));
        if (setHandler == nullptr)
            return false;

        setHandler ([] (void*, void*) { return 0; });
        return true;
    }();

    return handlerInstalled;
#else
    return true;
#endif
}
} // namespace preset_bar_testing
