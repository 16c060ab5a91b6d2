// Entry point: hands control to JUCE's application loop with MainApp.
#include "app/MainWindow.h"

START_JUCE_APPLICATION(MainApp)
