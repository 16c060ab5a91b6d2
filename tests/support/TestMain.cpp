// The one main() of every test program: starts JUCE's message manager once so
// that value trees, timers, components and nested message loops all work.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // The tests draw into images and never need a screen. Without DISPLAY, JUCE
    // would try ":0.0", which on a shared machine can be another run's
    // short-lived Xvfb whose end would take this program down with it.
    if (std::getenv("DISPLAY") == nullptr)
        setenv("DISPLAY", ":65535", 1);
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
