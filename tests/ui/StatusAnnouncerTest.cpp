// What screen readers are told of a status line: each settled text once, a burst of
// changes only as it ended.
#include "ui/shared/StatusAnnouncer.h"
#include "support/Eventually.h"
#include "support/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
void pumpFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}
} // namespace

TEST(StatusAnnouncer, SaysABurstOnceAsItEndedAndNeverTheSameTextTwiceInARow)
{
    ScriptedDialogs dialogs;
    StatusAnnouncer announcer(dialogs, 1);

    // A joystick swept: the line changes many times before anything can be said.
    for (int value = 0; value <= 64; ++value)
        announcer.statusChanged("Joystick up: Pitch bend +" + juce::String(value));
    EXPECT_TRUE(eventually([&] { return !dialogs.announced().isEmpty(); }));
    pumpFor(50);
    EXPECT_EQ(dialogs.announced(), juce::StringArray("Joystick up: Pitch bend +64"));

    // The same text again, and a change that comes back before it settled, say nothing.
    announcer.statusChanged("Joystick up: Pitch bend +64");
    pumpFor(50);
    announcer.statusChanged("Quilla 3 mini unplugged");
    announcer.statusChanged("Joystick up: Pitch bend +64");
    pumpFor(50);
    announcer.statusChanged("Quilla 3 mini connected");
    EXPECT_TRUE(eventually([&] { return dialogs.announced().size() >= 2; }));
    pumpFor(50);
    EXPECT_EQ(dialogs.announced(),
              juce::StringArray({"Joystick up: Pitch bend +64", "Quilla 3 mini connected"}));
}
