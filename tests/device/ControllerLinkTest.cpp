// Which controller port the editor talks to as ports come and go, step by step
// over changing port lists.
#include "device/ControllerLink.h"

#include <gtest/gtest.h>

namespace
{
using Status = ControllerLink::Status;
using Change = ControllerLink::Change;

// One round of a scenario: the output names offered, then what the link must hold after following
// them. The steps fill these fields by position, so their order matters.
struct Step
{
    juce::StringArray outputs;
    const char* port;
    Status status;
    // What follow() must return; a step that changes both port and status counts as a port change.
    Change change;
};

// All steps run on one link, so each expectation rests on the steps before it.
void play(ControllerLink& link, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + s.outputs.joinIntoString(", ").toStdString());
        // Comes first, since it updates the port and status read below.
        EXPECT_EQ(link.follow(s.outputs), s.change);
        EXPECT_EQ(link.getPort(), s.port);
        EXPECT_EQ(link.getStatus(), s.status);
    }
}
} // namespace

TEST(ControllerLink, TakesTheFirstControllerWhenNoneIsInUseAndGetsItBackAfterUnplugging)
{
    ControllerLink link;
    link.use({}, false);
    // The upgrade port is passed over although it is listed before the controllers. Losing the
    // port is reported once: the empty list after it changes nothing.
    play(link, {
                   {{"Other synth"}, "", Status::none, Change::nothing},
                   {{"Other synth", "Korvo firmware upgrade", "Quilla 4 mini", "Quilla 3 mini"},
                    "Quilla 4 mini", Status::connected, Change::port},
                   {{"Other synth", "Quilla 4 mini"}, "Quilla 4 mini", Status::connected,
                    Change::nothing},
                   {{"Other synth"}, "Quilla 4 mini", Status::unplugged, Change::status},
                   {{}, "Quilla 4 mini", Status::unplugged, Change::nothing},
                   {{"Quilla 4 mini"}, "Quilla 4 mini", Status::connected, Change::status},
               });
}

TEST(ControllerLink, APortTakenOnItsOwnGivesWayWhileGoneAndTheSameNameWinsWhenBoth)
{
    ControllerLink link;
    // The name is set here already, so finding it in the first step changes the status, not the
    // port.
    link.use("Quilla 3 mini", false);
    play(link, {
                   {{"Quilla 3 mini"}, "Quilla 3 mini", Status::connected, Change::status},
                   // Both there: the one in use stays although the other comes first.
                   {{"Quilla 4 mini", "Quilla 3 mini"}, "Quilla 3 mini", Status::connected,
                    Change::nothing},
                   {{"Quilla 4 mini"}, "Quilla 4 mini", Status::connected, Change::port},
                   {{"Quilla 3 mini", "Quilla 4 mini"}, "Quilla 4 mini", Status::connected,
                    Change::nothing},
               });
}

TEST(ControllerLink, APortTheUserPickedIsNeverReplaced)
{
    ControllerLink link;
    // With true the name is held while another controller is there; the same situation with false
    // moved to the other one.
    link.use("Quilla 4 mini", true);
    play(link, {
                   {{"Quilla 3 mini"}, "Quilla 4 mini", Status::unplugged, Change::status},
                   {{"Quilla 3 mini", "Quilla 4 mini"}, "Quilla 4 mini", Status::connected,
                    Change::status},
               });
    // Picking nothing is no pick: the next controller is taken.
    link.use({}, true);
    EXPECT_FALSE(link.isPickedByUser());
    EXPECT_EQ(link.follow({"Quilla 3 mini"}), Change::port);
}

TEST(ControllerLink, SaysTheStateInWords)
{
    ControllerLink link;
    link.use({}, false);
    link.follow({"Other synth"});
    // The dash is spelled as UTF-8 bytes, and juce::String expects ASCII from a plain char
    // pointer, hence CharPointer_UTF8.
    EXPECT_EQ(link.describe(),
              juce::String(juce::CharPointer_UTF8(
                  "No controller connected \xe2\x80\x94 plug one in or press Connect")));
    link.follow({"Quilla 4 mini"});
    EXPECT_EQ(link.describe(), "Quilla 4 mini connected");
    // The port's name outlives its unplugging, so the words can still name it.
    link.follow({});
    EXPECT_EQ(link.describe(), "Quilla 4 mini unplugged");
}
