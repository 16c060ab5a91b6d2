// The one main() of every test program: starts JUCE's message manager once so
// that value trees, timers, components and nested message loops all work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Without a display JUCE falls back to ":0", which may be somebody else's
    // X server (an end-to-end test's Xvfb) that vanishes mid-test. The tests
    // need no screen: point JUCE at one that is never there.
    if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == 0)
        setenv("DISPLAY", ":plim-no-display", 1);

    // Uploads keep the computer awake through the system bus's logind: the tests never ask
    // the machine's own. Those about it start a bus of their own (StandInLogind.h).
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/plim-tests-have-no-system-bus", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
