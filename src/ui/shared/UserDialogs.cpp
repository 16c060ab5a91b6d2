#include "ui/shared/UserDialogs.h"

#include "ui/shared/FocusRing.h"
#include "ui/shared/GuardedDialogWindow.h"
#include "ui/shared/KeyboardControls.h"
#include "ui/shared/MessageBoxLook.h"

#include <utility>

namespace
{
// The program's own form: JUCE's alert windows, file choosers and dialog windows.
class JuceDialogs final : public UserDialogs
{
public:
    ~JuceDialogs() override
    {
        // A box still open at the end must not keep drawing with a look that is gone.
        for (auto& box : openBoxes)
            if (box != nullptr)
                box->setLookAndFeel(nullptr);
    }

    void announce(const juce::String& text) override
    {
        juce::AccessibilityHandler::postAnnouncement(
            text, juce::AccessibilityHandler::AnnouncementPriority::medium);
    }

    void showMessageAsync(MessageKind kind, const juce::String& title,
                          const juce::String& text) override
    {
        KeyboardControls::noteFocusedPart();
        auto* box = MessageBoxLook::makeBox(kind, title, text, boxLook).release();
        openBoxes.removeIf([](auto& open) { return open == nullptr; });
        openBoxes.add(box);
        box->enterModalState(true, nullptr, true); // deletes itself when closed
    }

    void showMessage(MessageKind kind, const juce::String& title, const juce::String& text) override
    {
        KeyboardControls::noteFocusedPart();
        MessageBoxLook::makeBox(kind, title, text, boxLook)->runModalLoop();
    }

    bool askOkCancel(MessageKind kind, const juce::String& title, const juce::String& text) override
    {
        KeyboardControls::noteFocusedPart();
        return MessageBoxLook::makeOkCancelBox(kind, title, text, boxLook)->runModalLoop() == 1;
    }

    bool askGoOnOrGoBack(MessageKind kind, const juce::String& title, const juce::String& text,
                         const juce::String& goOnText, const juce::String& goBackText) override
    {
        KeyboardControls::noteFocusedPart();
        return MessageBoxLook::makeGoOnOrGoBackBox(kind, title, text, goOnText, goBackText, boxLook)
                   ->runModalLoop() == 1;
    }

    std::optional<juce::File> chooseFileToOpen(const juce::String& title, const juce::File& start,
                                               const juce::String& pattern) override
    {
        if (!juce::FileChooser::isPlatformDialogAvailable())
            return chooseInJuceBox(title, start, pattern, juce::FileBrowserComponent::openMode,
                                   false);
        juce::FileChooser chooser(title, start, pattern, true, false, nullptr);
        if (!chooser.browseForFileToOpen())
            return std::nullopt;
        return chooser.getResult();
    }

    std::optional<juce::File> chooseFileToSave(const juce::String& title, const juce::File& start,
                                               const juce::String& pattern,
                                               bool warnAboutOverwriting) override
    {
        if (!juce::FileChooser::isPlatformDialogAvailable())
            return chooseInJuceBox(title, start, pattern, juce::FileBrowserComponent::saveMode,
                                   warnAboutOverwriting);
        juce::FileChooser chooser(title, start, pattern, true, false, nullptr);
        if (!chooser.browseForFileToSave(warnAboutOverwriting))
            return std::nullopt;
        return chooser.getResult();
    }

    int runModalDialog(juce::Component& content, const DialogOptions& options) override
    {
        KeyboardControls::noteFocusedPart();
        juce::Component* window = nullptr;
        if (options.mayClose != nullptr)
        {
            // Deletes itself when it closes, like the launcher's own windows.
            window = new GuardedDialogWindow(content, options);
            window->enterModalState(true, nullptr, true);
        }
        else
        {
            juce::DialogWindow::LaunchOptions launch;
            apply(options, launch);
            launch.content.setNonOwned(&content);
            window = openWithContentFocused(launch);
        }
        return runUntilClosedOrQuit(*window);
    }

    void showDialogAsync(std::unique_ptr<juce::Component> content,
                         const DialogOptions& options) override
    {
        KeyboardControls::noteFocusedPart();
        juce::DialogWindow::LaunchOptions launch;
        apply(options, launch);
        launch.content.setOwned(content.release());
        openWithContentFocused(launch);
    }

private:
    MessageBoxLook boxLook;
    juce::Array<juce::Component::SafePointer<juce::Component>> openBoxes;
    /** JUCE's own file chooser, where the system has none to offer (no zenity or kdialog),
        as juce::FileChooser shows it but with the keyboard focus in its file name box: a
        path typed there and Return choose the file. */
    static std::optional<juce::File> chooseInJuceBox(const juce::String& title,
                                                     const juce::File& start,
                                                     const juce::String& pattern, int mode,
                                                     bool warnAboutOverwriting)
    {
        KeyboardControls::noteFocusedPart();
        const juce::WildcardFileFilter filter(pattern, {}, {});
        juce::FileBrowserComponent browser(
            mode | juce::FileBrowserComponent::canSelectFiles |
                (warnAboutOverwriting ? juce::FileBrowserComponent::warnAboutOverwriting : 0),
            start, &filter, nullptr);
        juce::FileChooserDialogBox box(title, {}, browser, warnAboutOverwriting,
                                       juce::Colours::lightgrey);
        for (auto* child : browser.getChildren())
            if (auto* nameBox = dynamic_cast<juce::TextEditor*>(child))
            {
                nameBox->setExplicitFocusOrder(1);
                chooseTypedPathOnReturn(browser, *nameBox, mode);
            }
        // The ring shows where the keys go, as in the program's other windows.
        FocusRing ring(*box.getContentComponent(),
                       {juce::Colours::lightgrey, juce::Colours::white});
        box.centreWithSize(600, 500); // the size FileChooserDialogBox::show() gives it
        box.setWantsKeyboardFocus(false);
        box.enterModalState(true);
        if (box.runModalLoop() == 0)
            return std::nullopt;
        const auto chosen = browser.getSelectedFile(0);
        if (chosen == juce::File())
            return std::nullopt;
        return chosen;
    }

    /** Runs a modal window that deletes itself when it closes. The loop also ends when the
        program quits with the window still open (a signal, the session's end): the window
        goes then too, while the program still runs. Left to JUCE, it would be deleted at
        JUCE's own shut-down, after the timers its native window stops, and crash there. */
    static int runUntilClosedOrQuit(juce::Component& window)
    {
        juce::Component::SafePointer<juce::Component> open(&window);
        const int result = window.runModalLoop();
        delete open.getComponent();
        return result;
    }

    /** Return in the chooser's file name box after a typed path (one with a folder in it):
        JUCE only goes to the path's folder and puts the file's name in the box, waiting for a
        second Return. The file is chosen at once, when it is one the chooser takes (in
        the open mode an existing file, in the save mode a name in an existing folder, and
        either matching the pattern). */
    static void chooseTypedPathOnReturn(juce::FileBrowserComponent& browser,
                                        juce::TextEditor& nameBox, int mode)
    {
        nameBox.onReturnKey = [&browser, &nameBox, mode, goToPath = nameBox.onReturnKey]
        {
            const bool typedPath = nameBox.getText().containsChar(juce::File::getSeparatorChar());
            if (goToPath != nullptr)
                goToPath();
            if (!typedPath)
                return;
            const auto file = browser.getSelectedFile(0);
            const bool takes = (mode & juce::FileBrowserComponent::saveMode) != 0
                                   ? file.getParentDirectory().isDirectory() && !file.isDirectory()
                                   : file.existsAsFile();
            if (takes)
                browser.fileDoubleClicked(file);
        };
    }

    /** Opens the dialog as LaunchOptions::launchAsync() does (modal, deleted when it
        closes), but with the window handing the keyboard focus on to its content, now and
        whenever the system gives it the focus: the content's first control takes it. */
    static juce::DialogWindow* openWithContentFocused(juce::DialogWindow::LaunchOptions& launch)
    {
        auto* window = launch.create();
        window->setWantsKeyboardFocus(false);
        window->enterModalState(true, nullptr, true);
        return window;
    }

    static void apply(const DialogOptions& options, juce::DialogWindow::LaunchOptions& launch)
    {
        launch.dialogTitle = options.title;
        launch.componentToCentreAround = options.centreAround;
        launch.escapeKeyTriggersCloseButton = options.escapeCloses;
        launch.useNativeTitleBar = options.nativeTitleBar;
        launch.resizable = options.resizable;
        launch.useBottomRightCornerResizer = options.cornerResizer;
    }
};
} // namespace

std::unique_ptr<UserDialogs> UserDialogs::makeJuceDialogs()
{
    return std::make_unique<JuceDialogs>();
}
