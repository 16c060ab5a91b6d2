// The tests' form of UserDialogs: answers the user's questions from a script
// written in advance and records everything that was shown, so a test can run
// the editor's or the upgrader's commands in process and check what the user
// would have seen. A question the script has no answer for is cancelled and
// counted, so a test notices a dialog it did not expect.
#pragma once

#include "ui/shared/UserDialogs.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs : public UserDialogs
{
public:
    enum class Kind
    {
        messageAsync,
        message,
        okCancel,
        goOnOrGoBack,
        fileToOpen,
        fileToSave,
        modalDialog,
        dialogAsync
    };

    /** One thing shown to the user, in the order shown. */
    struct Shown
    {
        Kind kind = Kind::message;
        /** The box's, chooser's or dialog window's title. */
        juce::String title;
        /** A box's text; for a dialog, the name of its content component. */
        juce::String text;
        /** File choosers: where they start, the pattern, the overwrite warning. */
        juce::File start;
        juce::String pattern;
        bool warnAboutOverwriting = false;
        /** Dialog windows: how they were asked to look. */
        DialogOptions options;
        /** Go on or go back: the two buttons' texts, go on first. */
        juce::StringArray buttons;
        /** False when the script had no answer and the question was cancelled. */
        bool answered = true;
        /** Message boxes and questions: what they tell, which decides their icon. */
        MessageKind messageKind = MessageKind::plain;
    };

    /** Answers a modal dialog: receives the content, may act on it (pick an
        item, click a button) and returns the dialog's modal result. */
    using DialogAnswer = std::function<int(juce::Component& content)>;

    ScriptedDialogs() = default;
    ~ScriptedDialogs() override = default;

    /** Queues the answer to the next OK/Cancel question. */
    ScriptedDialogs& answerOkCancel(bool ok);
    /** Queues the answer to the next go-on-or-go-back question: true goes on. */
    ScriptedDialogs& answerGoOn(bool goOn);
    /** Queues the file the next file chooser (open or save) returns. */
    ScriptedDialogs& answerFile(const juce::File& file);
    /** Queues a cancelled file chooser. */
    ScriptedDialogs& answerFileCancelled();
    /** Queues the answer to the next modal dialog. */
    ScriptedDialogs& answerDialog(DialogAnswer answer);
    /** Queues a modal dialog that ends with result, untouched. */
    ScriptedDialogs& answerDialog(int result);

    const std::vector<Shown>& shown() const { return history; }
    /** The things of one kind that were shown, in order. */
    std::vector<Shown> shown(Kind kind) const;
    /** Questions that found no answer in the script. */
    int unanswered() const;
    /** Queued answers that no question has used yet. */
    int answersLeft() const;
    /** What screen readers were asked to say, in order (nothing of it is shown). */
    const juce::StringArray& announced() const { return announcements; }
    /** One line per thing shown, for test failure messages. */
    juce::String describe() const;

    /** The contents of the dialogs shown asynchronously, kept alive here in the
        order shown (a real dialog window would own them). */
    const std::vector<std::unique_ptr<juce::Component>>& asyncDialogContents() const
    {
        return asyncContents;
    }

    void showMessageAsync(MessageKind messageKind, const juce::String& title,
                          const juce::String& text) override;
    void showMessage(MessageKind messageKind, const juce::String& title,
                     const juce::String& text) override;
    bool askOkCancel(MessageKind messageKind, const juce::String& title,
                     const juce::String& text) override;
    bool askGoOnOrGoBack(MessageKind messageKind, const juce::String& title,
                         const juce::String& text, const juce::String& goOnText,
                         const juce::String& goBackText) override;
    std::optional<juce::File> chooseFileToOpen(const juce::String& title, const juce::File& start,
                                               const juce::String& pattern) override;
    std::optional<juce::File> chooseFileToSave(const juce::String& title, const juce::File& start,
                                               const juce::String& pattern,
                                               bool warnAboutOverwriting) override;
    int runModalDialog(juce::Component& content, const DialogOptions& options) override;
    void showDialogAsync(std::unique_ptr<juce::Component> content,
                         const DialogOptions& options) override;
    void announce(const juce::String& text) override { announcements.add(text); }

private:
    std::optional<juce::File> chooseFile(Shown shownChooser);

    std::deque<bool> okCancelAnswers;
    std::deque<bool> goOnAnswers;
    std::deque<std::optional<juce::File>> fileAnswers;
    std::deque<DialogAnswer> dialogAnswers;
    std::vector<Shown> history;
    std::vector<std::unique_ptr<juce::Component>> asyncContents;
    juce::StringArray announcements;

    JUCE_DECLARE_NON_COPYABLE(ScriptedDialogs)
};

juce::String toString(ScriptedDialogs::Kind kind);
