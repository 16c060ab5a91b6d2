// Where the keyboard focus goes in real windows: "Unsaved Changes" opens on Go Back and
// Return there goes back; a dialog hands the focus on to its content's first control, also
// when the system gives the window the focus again; the focus ring follows Tab; a window
// given the focus back returns it to the part that had it.
#include <gtest/gtest.h>

#include "ui/shared/CommandButton.h"
#include "ui/shared/FocusRing.h"
#include "ui/shared/KeyboardControls.h"
#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{
/** Runs the message loop until `done` or a generous guard against hanging passes. */
template <typename Condition> bool runUntil(Condition done)
{
    for (int i = 0; i < 300 && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

/** A key as the system hands it to a window: to whatever has the focus, then up. */
void press(juce::Component& window, const juce::KeyPress& key)
{
    ASSERT_NE(window.getPeer(), nullptr);
    window.getPeer()->handleKeyPress(key);
}

juce::String focusedText()
{
    if (auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent()))
        return button->getButtonText();
    return {};
}

/** A small dialog's content: a box, then OK and Cancel, with the focus ring. */
struct DialogContent : juce::Component
{
    DialogContent()
    {
        box.addItemList({"one", "two"}, 1);
        for (auto* c : std::initializer_list<juce::Component*>{&box, &ok, &cancel})
            addAndMakeVisible(c);
        box.setBounds(10, 10, 180, 24);
        ok.setBounds(10, 60, 80, 24);
        cancel.setBounds(110, 60, 80, 24);
        setSize(200, 100);
    }
    ChoiceBox box{ChoiceBox::ReturnKey::leftToDialog};
    CommandButton ok{"OK"};
    CommandButton cancel{"Cancel"};
    FocusRing ring{*this, {juce::Colours::lightgrey}};
};
} // namespace

TEST(KeyboardFocus, UnsavedChangesOpensOnGoBackAndOnlyQuitAnywayGoesOn)
{
    struct Case
    {
        const char* name;
        std::vector<juce::KeyPress> keys;
        int result; // 1: Quit Anyway, 0: Go Back
    };
    const juce::KeyPress tab(juce::KeyPress::tabKey);
    const juce::KeyPress ret(juce::KeyPress::returnKey);
    const Case cases[] = {
        {"Return", {ret}, 0},
        {"Escape", {juce::KeyPress(juce::KeyPress::escapeKey)}, 0},
        {"Tab, Return", {tab, ret}, 1},
        {"Tab, Tab, Return", {tab, tab, ret}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto box = UserDialogs::makeGoOnOrGoBackBox(juce::MessageBoxIconType::WarningIcon,
                                                    "Unsaved Changes", "Quitting now loses them.",
                                                    "Quit Anyway", "Go Back");
        std::optional<int> result;
        box->enterModalState(true, juce::ModalCallbackFunction::create([&](int r) { result = r; }));
        ASSERT_TRUE(runUntil([] { return focusedText().isNotEmpty(); }));
        EXPECT_EQ(focusedText(), "Go Back");
        for (const auto& key : c.keys)
        {
            press(*box, key);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.result);
    }
}

TEST(KeyboardFocus, DialogsHandTheFocusToTheirFirstControlAndTheRingFollowsTab)
{
    auto dialogs = UserDialogs::makeJuceDialogs();
    auto owned = std::make_unique<DialogContent>();
    auto& content = *owned;
    dialogs->showDialogAsync(std::move(owned), DialogOptions::make("Keys", nullptr));
    auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(window, nullptr);
    // Closed however the test ends, so that no dialog stays modal for the next test.
    const juce::Component::SafePointer<juce::DialogWindow> closing(window);
    const std::unique_ptr<void, std::function<void(void*)>> closeAtEnd(
        window,
        [&closing](void*)
        {
            if (closing != nullptr)
                closing->exitModalState(0);
            runUntil([&] { return closing == nullptr; });
        });

    ASSERT_TRUE(runUntil([&] { return content.box.hasKeyboardFocus(false); }));
    ASSERT_TRUE(runUntil([&] { return content.ring.getTarget() == &content.box; }));

    // Tab and Shift+Tab walk the content, the ring with them; Return is the dialog's.
    press(*window, juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_TRUE(content.ok.hasKeyboardFocus(false));
    EXPECT_TRUE(runUntil([&] { return content.ring.getTarget() == &content.ok; }));
    press(*window, juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE(content.box.hasKeyboardFocus(false));
    EXPECT_TRUE(runUntil([&] { return content.ring.getTarget() == &content.box; }));

    // The system takes the focus away and gives it back with nothing inside focused: the
    // window hands it on to the content again instead of keeping it.
    juce::Component::unfocusAllComponents();
    window->getPeer()->handleFocusLoss();
    window->getPeer()->handleFocusGain();
    EXPECT_TRUE(content.box.hasKeyboardFocus(false));
}

TEST(KeyboardFocus, BackFromADialogThePartThatHadTheFocusHasItAgain)
{
    struct Window : juce::DocumentWindow
    {
        Window() : juce::DocumentWindow("Editor", juce::Colours::lightgrey, 0, true)
        {
            setContentNonOwned(&content, true);
            setWantsKeyboardFocus(false);
            setVisible(true);
        }
        // The content leaves the window before it goes: its parts hand the focus on as
        // they are deleted, after its ring.
        ~Window() override { clearContentComponent(); }
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
        {
            return content.ring.makeWindowTraverser();
        }
        DialogContent content;
    } window;

    // At first the first control; then the user moves on to OK.
    window.grabKeyboardFocus();
    ASSERT_TRUE(window.content.box.hasKeyboardFocus(false));
    press(window, juce::KeyPress(juce::KeyPress::tabKey));
    ASSERT_TRUE(window.content.ok.hasKeyboardFocus(false));
    ASSERT_TRUE(
        runUntil([&] { return window.content.ring.getLastFocused() == &window.content.ok; }));

    // A box took the focus and has gone; the system gives the window the focus back.
    {
        juce::TextButton elsewhere("In a box");
        elsewhere.addToDesktop(0);
        elsewhere.setVisible(true);
        elsewhere.grabKeyboardFocus();
        ASSERT_TRUE(runUntil([&] { return elsewhere.hasKeyboardFocus(false); }));
    }
    window.getPeer()->handleFocusLoss();
    window.getPeer()->handleFocusGain();
    EXPECT_TRUE(window.content.ok.hasKeyboardFocus(false));
}
