// What every editor test starts from: a new run's device state, the virtual MIDI
// backend with the named emulated ports, scripted answers to the user's
// questions, and the editor itself (built after all that,
// as at program start).
#pragma once

#include "model/NameTables.h"
#include "model/ParameterBlock.h"
#include "support/FreshDeviceState.h"
#include "support/ScopedVirtualMidi.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/editor/ConnectDialog.h"
#include "ui/editor/ContentComponent.h"

#include <gtest/gtest.h>

#include <memory>

/** Lets the message loop deliver what is queued (button clicks are posted). */
inline void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

/** A click on a button as the user makes it: delivered through the message loop
    to the button's listeners. */
inline void click(juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
    // A click flashes the button down until it has been drawn once and a short
    // timer has run; off the screen nothing draws it, so draw it here.
    if (button.getState() == juce::Button::buttonDown && button.isEnabled())
    {
        button.createComponentSnapshot(button.getLocalBounds());
        for (int i = 0; i < 25 && button.getState() != juce::Button::buttonNormal; ++i)
            pumpMessages();
    }
}

/** A choice the user makes in a drop-down list. */
inline void choose(juce::ComboBox& box, int itemId)
{
    box.setSelectedId(itemId, juce::sendNotificationSync);
}

inline juce::StringArray itemTexts(const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add(box.getItemText(i));
    return texts;
}

class EditorTest : public ::testing::Test
{
protected:
    explicit EditorTest(const juce::StringArray& ports = {"Quilla 3 mini"}) : midi(ports) {}

    /** The editor, built on first use. */
    ContentComponent& editor()
    {
        if (editorPointer == nullptr)
            editorPointer = std::make_unique<ContentComponent>(*state, midi.hub(), dialogs);
        return *editorPointer;
    }

    ControllerPicture& panel() { return editor().getPanel(); }

    /** Byte of the state's block as an int. */
    int byteAt(int offset) { return state->getMapping().getBlock()[static_cast<size_t>(offset)]; }
    const ParameterBlock::Block& block() { return state->getMapping().getBlock(); }

    FreshDeviceState state;
    ScopedVirtualMidi midi;
    ScriptedDialogs dialogs;
    std::unique_ptr<ContentComponent> editorPointer;
};
