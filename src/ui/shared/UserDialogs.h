// Every question the editor and the firmware upgrader put to the user (message
// boxes, OK/Cancel, go on or go back, file choosers, modal dialogs) goes through this interface.
// The program hands JUCE's own dialogs to the editor and the upgrader; tests hand them a scripted
// form (tests/support/ui/ScriptedDialogs.h) that answers from a list and records what was shown, so
// the editor's and the upgrader's logic runs without blocking on a window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** How a dialog window around a content component looks and behaves. */
struct DialogOptions
{
    juce::String title;
    /** The component to centre the dialog on; null centres it on the screen. */
    juce::Component* centreAround = nullptr;
    bool escapeCloses = true;
    bool nativeTitleBar = true;
    bool resizable = false;
    bool cornerResizer = false;
    /** Asked when the user tries to close the dialog (close button, Escape); the dialog
        stays open when it returns false. Empty: the dialog always closes. */
    std::function<bool()> mayClose;

    /** What every dialog of the program starts from: titled, centred on `centreAround`,
        closed by Escape, of a fixed size. */
    static DialogOptions make(juce::String title, juce::Component* centreAround,
                              bool nativeTitleBar = true)
    {
        DialogOptions options;
        options.title = std::move(title);
        options.centreAround = centreAround;
        options.nativeTitleBar = nativeTitleBar;
        return options;
    }
};

/** What a message box tells the user, and so the icon it shows. */
enum class MessageKind
{
    /** No icon: the About box, the help text. */
    plain,
    /** Something done or worth knowing ("Done!"). */
    information,
    /** Something the user should look at before going on. */
    warning,
    /** Something failed; the text says what to do. */
    error
};

class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    /** A message box with one default button; returns at once. */
    virtual void showMessageAsync(MessageKind kind, const juce::String& title,
                                  const juce::String& text) = 0;
    /** A message box with one default button; returns when the user has closed it. */
    virtual void showMessage(MessageKind kind, const juce::String& title,
                             const juce::String& text) = 0;
    /** An OK/Cancel box with the default button texts, under the icon of its kind; true
        for OK. */
    virtual bool askOkCancel(MessageKind kind, const juce::String& title,
                             const juce::String& text) = 0;

    /** A question whose answers are to go on (goOnText, e.g. "Quit Anyway") or to go
        back (goBackText), under the icon of its kind. Going back is the safe answer, which
        Return and Escape give; true when the user chose to go on. Returns when the user has
        answered. */
    virtual bool askGoOnOrGoBack(MessageKind kind, const juce::String& title,
                                 const juce::String& text, const juce::String& goOnText,
                                 const juce::String& goBackText) = 0;

    /** Lets the user pick an existing file; nothing when the chooser was cancelled. */
    virtual std::optional<juce::File> chooseFileToOpen(const juce::String& title,
                                                       const juce::File& start,
                                                       const juce::String& pattern) = 0;
    /** Lets the user name a file to write; nothing when the chooser was cancelled. */
    virtual std::optional<juce::File> chooseFileToSave(const juce::String& title,
                                                       const juce::File& start,
                                                       const juce::String& pattern,
                                                       bool warnAboutOverwriting) = 0;

    /** Shows content (which stays the caller's) in a modal dialog window and
        returns the modal result: whatever the content ended the dialog with,
        0 when the window was closed. */
    virtual int runModalDialog(juce::Component& content, const DialogOptions& options) = 0;
    /** Shows content in a dialog window that owns it; returns at once. */
    virtual void showDialogAsync(std::unique_ptr<juce::Component> content,
                                 const DialogOptions& options) = 0;

    /** Has screen readers say `text` (a status that changed) where the user is, without
        moving the focus; nothing is shown. */
    virtual void announce(const juce::String& text) = 0;

    /** JUCE's own dialogs, as the program shows them. */
    static std::unique_ptr<UserDialogs> makeJuceDialogs();
};
