#include "ui/shared/UserDialogs.h"

#include "ui/shared/GuardedDialogWindow.h"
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
        auto* box = MessageBoxLook::makeBox(kind, title, text, boxLook).release();
        openBoxes.removeIf([](auto& open) { return open == nullptr; });
        openBoxes.add(box);
        box->enterModalState(true, nullptr, true); // deletes itself when closed
    }

    void showMessage(MessageKind kind, const juce::String& title, const juce::String& text) override
    {
        MessageBoxLook::makeBox(kind, title, text, boxLook)->runModalLoop();
    }

    bool askOkCancel(juce::MessageBoxIconType icon, const juce::String& title,
                     const juce::String& text) override
    {
        return juce::AlertWindow::showOkCancelBox(icon, title, text);
    }

    bool askGoOnOrGoBack(juce::MessageBoxIconType icon, const juce::String& title,
                         const juce::String& text, const juce::String& goOnText,
                         const juce::String& goBackText) override
    {
        juce::AlertWindow window(title, text, icon);
        window.addButton(goOnText, 1);
        window.addButton(goBackText, 0, juce::KeyPress(juce::KeyPress::returnKey),
                         juce::KeyPress(juce::KeyPress::escapeKey));
        return window.runModalLoop() == 1;
    }

    std::optional<juce::File> chooseFileToOpen(const juce::String& title, const juce::File& start,
                                               const juce::String& pattern) override
    {
        juce::FileChooser chooser(title, start, pattern, true, false, nullptr);
        if (!chooser.browseForFileToOpen())
            return std::nullopt;
        return chooser.getResult();
    }

    std::optional<juce::File> chooseFileToSave(const juce::String& title, const juce::File& start,
                                               const juce::String& pattern,
                                               bool warnAboutOverwriting) override
    {
        juce::FileChooser chooser(title, start, pattern, true, false, nullptr);
        if (!chooser.browseForFileToSave(warnAboutOverwriting))
            return std::nullopt;
        return chooser.getResult();
    }

    int runModalDialog(juce::Component& content, const DialogOptions& options) override
    {
        if (options.mayClose != nullptr)
        {
            // Deletes itself when it closes, like the launcher's own windows.
            auto* window = new GuardedDialogWindow(content, options);
            window->enterModalState(true, nullptr, true);
            return window->runModalLoop();
        }
        juce::DialogWindow::LaunchOptions launch;
        apply(options, launch);
        launch.content.setNonOwned(&content);
        return launch.runModal();
    }

    void showDialogAsync(std::unique_ptr<juce::Component> content,
                         const DialogOptions& options) override
    {
        juce::DialogWindow::LaunchOptions launch;
        apply(options, launch);
        launch.content.setOwned(content.release());
        launch.launchAsync();
    }

private:
    MessageBoxLook boxLook;
    juce::Array<juce::Component::SafePointer<juce::Component>> openBoxes;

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
