// Entry point: hands control to JUCE's application loop with MainApp. Ctrl-C, SIGTERM and
// SIGHUP are held back from every thread before JUCE starts any (JUCE's own Ctrl-C handler
// would end the loop past every question): MainApp's watch takes them.
#include "app/MainWindow.h"

#include "base/SignalWatch.h"

JUCE_CREATE_APPLICATION_DEFINE(MainApp)

extern "C" JUCE_MAIN_FUNCTION
{
    SignalWatch::holdSignals();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(JUCE_MAIN_FUNCTION_ARGS);
}
