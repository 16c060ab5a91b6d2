// Where the keyboard focus goes in real windows: the program's boxes open on their safe or
// default button, ringed ("Unsaved Changes" on Go Back, where Return goes back); a dialog
// hands the focus on to its content's first control, also when the system gives the window
// the focus again; the focus ring follows Tab; a window
// given the focus back returns it to the part that had it, however late the system tells
// the window that a dialog took the focus.
#include <gtest/gtest.h>

#include "ui/shared/CommandButton.h"
#include "ui/shared/FocusRing.h"
#include "ui/shared/KeyboardControls.h"
#include "ui/shared/MessageBoxLook.h"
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

TEST(KeyboardFocus, BoxesOpenOnTheirSafeOrDefaultButtonRingedAndAnswerTheKeys)
{
    MessageBoxLook look;
    using Make = std::function<std::unique_ptr<juce::AlertWindow>()>;
    const Make unsavedChanges = [&]
    {
        return MessageBoxLook::makeGoOnOrGoBackBox(MessageKind::warning, "Unsaved Changes",
                                                   "Quitting now loses them.", "Quit Anyway",
                                                   "Go Back", look);
    };
    const Make hubWarning = [&] {
        return MessageBoxLook::makeOkCancelBox(MessageKind::warning, "About to start", "Sure?",
                                               look);
    };
    const Make done = [&]
    { return MessageBoxLook::makeBox(MessageKind::information, "Send Mapping", "Done!", look); };

    struct Case
    {
        const char* name;
        const Make& make;
        const char* focusedFirst;
        std::vector<juce::KeyPress> keys;
        int result; // 1: go on (Quit Anyway, OK), 0: go back (Go Back, Cancel)
    };
    const juce::KeyPress tab(juce::KeyPress::tabKey);
    const juce::KeyPress ret(juce::KeyPress::returnKey);
    const juce::KeyPress space(juce::KeyPress::spaceKey);
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const Case cases[] = {
        {"Unsaved Changes: Return", unsavedChanges, "Go Back", {ret}, 0},
        {"Unsaved Changes: Escape", unsavedChanges, "Go Back", {escape}, 0},
        {"Unsaved Changes: Tab, Return", unsavedChanges, "Go Back", {tab, ret}, 1},
        {"Unsaved Changes: Tab, space", unsavedChanges, "Go Back", {tab, space}, 1},
        {"Unsaved Changes: Tab, Tab, Return", unsavedChanges, "Go Back", {tab, tab, ret}, 0},
        {"OK/Cancel: Return", hubWarning, "OK", {ret}, 1},
        {"OK/Cancel: space", hubWarning, "OK", {space}, 1},
        {"OK/Cancel: Escape", hubWarning, "OK", {escape}, 0},
        {"OK/Cancel: Tab, Return", hubWarning, "OK", {tab, ret}, 0},
        {"OK: Return", done, "OK", {ret}, 1},
        {"OK: Escape", done, "OK", {escape}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto box = c.make();
        std::optional<int> result;
        box->enterModalState(true, juce::ModalCallbackFunction::create([&](int r) { result = r; }));
        ASSERT_TRUE(runUntil([] { return focusedText().isNotEmpty(); }));
        EXPECT_EQ(focusedText(), c.focusedFirst);
        const FocusRing* ring = nullptr;
        for (auto* child : box->getChildren())
            if (auto* found = dynamic_cast<FocusRing*>(child))
                ring = found;
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(runUntil(
            [&] { return ring->getTarget() == juce::Component::getCurrentlyFocusedComponent(); }));
        for (const auto& key : c.keys)
        {
            press(*box, key);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.result);
        box->setLookAndFeel(nullptr);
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

TEST(KeyboardFocus, BackFromADialogNotThePartThatHadTheFocusBeforeAnEarlierOne)
{
    struct Window : juce::DocumentWindow
    {
        Window() : juce::DocumentWindow("Editor", juce::Colours::lightgrey, 0, true)
        {
            setContentNonOwned(&content, true);
            setVisible(true);
        }
        ~Window() override { clearContentComponent(); }
        DialogContent content;
    } window;
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);

    // An earlier dialog: the window lost the focus with the box focused, and got it back.
    window.content.box.grabKeyboardFocus();
    ASSERT_TRUE(window.content.box.hasKeyboardFocus(false));
    peer->handleFocusLoss();
    peer->handleFocusGain();
    ASSERT_TRUE(window.content.box.hasKeyboardFocus(false));

    // The user moves on to OK and opens a box ("Done!"). The system's notice that the window
    // lost the focus comes only after the box's own part has taken it, as it often does.
    press(window, juce::KeyPress(juce::KeyPress::tabKey));
    ASSERT_TRUE(window.content.ok.hasKeyboardFocus(false));
    auto dialogs = UserDialogs::makeJuceDialogs();
    dialogs->showMessageAsync(MessageKind::information, "Send Mapping", "Done!");
    const juce::Component::SafePointer<juce::Component> box(
        juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(box, nullptr);
    box->grabKeyboardFocus();
    ASSERT_TRUE(runUntil([&] { return box->hasKeyboardFocus(true); }));
    peer->handleFocusLoss();

    // The box closes and the system gives the window the focus back: OK has it again.
    box->exitModalState(1);
    ASSERT_TRUE(runUntil([&] { return box == nullptr; }));
    peer->handleFocusGain();
    EXPECT_TRUE(window.content.ok.hasKeyboardFocus(false));

    // Another box; once it has closed, the program moves the focus on (as the firmware
    // upgrader does to its next step) before the system gives the window the focus back.
    dialogs->showMessageAsync(MessageKind::information, "Send Mapping", "Done!");
    const juce::Component::SafePointer<juce::Component> second(
        juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(second, nullptr);
    second->grabKeyboardFocus();
    ASSERT_TRUE(runUntil([&] { return second->hasKeyboardFocus(true); }));
    peer->handleFocusLoss();
    second->exitModalState(1);
    ASSERT_TRUE(runUntil([&] { return second == nullptr; }));
    KeyboardControls::moveFocusTo(window.content.cancel);
    peer->handleFocusGain();
    EXPECT_TRUE(window.content.cancel.hasKeyboardFocus(false));
}

TEST(KeyboardFocus, APathTypedIntoTheFileChooserAndOneReturnChooseTheFile)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file chooser is shown here, not the program's";
    const auto folder = juce::File::createTempFile("chooser");
    ASSERT_TRUE(folder.createDirectory());
    const auto image = folder.getChildFile("quilla_3_mini_v1.20.bin");
    ASSERT_TRUE(image.replaceWithText("image"));

    struct Case
    {
        const char* what;
        juce::String typed;
        std::optional<juce::File> chosen;
    };
    const Case cases[] = {
        {"a path to the file", image.getFullPathName(), image},
        {"a path to no file: the chooser stays",
         folder.getChildFile("missing.bin").getFullPathName(), std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto dialogs = UserDialogs::makeJuceDialogs();
        // Once the chooser has the focus in its name box: the path and one Return. Should the
        // chooser still be open a good while later, it is closed, and nothing is chosen.
        struct Typist : juce::Timer
        {
            juce::String typed;
            bool typedOnce = false;
            bool nameBoxRinged = false;
            int ticks = 0;
            static FocusRing* ringIn(juce::Component& parent)
            {
                for (auto* child : parent.getChildren())
                    if (auto* ring = dynamic_cast<FocusRing*>(child); ring != nullptr)
                        return ring;
                    else if (auto* inner = ringIn(*child))
                        return inner;
                return nullptr;
            }
            void timerCallback() override
            {
                auto* editor = dynamic_cast<juce::TextEditor*>(
                    juce::Component::getCurrentlyFocusedComponent());
                auto* box = juce::ModalComponentManager::getInstance()->getModalComponent(0);
                if (box == nullptr || box->getPeer() == nullptr)
                    return;
                if (!typedOnce && editor != nullptr && box->isParentOf(editor))
                {
                    const auto* ring = ringIn(*box);
                    nameBoxRinged =
                        ring != nullptr && ring->getTarget() == editor && ring->isVisible();
                    editor->setText(typed, true);
                    box->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
                    typedOnce = true;
                }
                else if (++ticks == 150)
                    box->exitModalState(0);
            }
        } typist;
        typist.typed = c.typed;
        typist.startTimer(20);
        const auto chosen = dialogs->chooseFileToOpen(
            "Choose The Firmware File",
            juce::File::getSpecialLocation(juce::File::userHomeDirectory), "*.bin");
        typist.stopTimer();
        EXPECT_TRUE(typist.typedOnce);
        EXPECT_TRUE(typist.nameBoxRinged) << "no focus ring around the file name box";
        EXPECT_EQ(chosen, c.chosen);
    }
    folder.deleteRecursively();
}
