/*
 * Plays the user for code that asks through UserDialogs. A test first queues answers, one queue
 * for each sort of question, then runs the command. Every box, chooser or dialog is recorded in
 * the history, and a question then takes the front answer of its queue, first in, first out. With
 * an empty queue the question is recorded as unanswered and gets its cancelling result: false, no
 * file or 0. Afterwards the test reads the history, the unanswered questions and the answers left
 * over. Nothing here locks, so the queues and history must not be used from two threads at once.
 */
#include "support/ui/ScriptedDialogs.h"

#include <algorithm>

juce::String toString(ScriptedDialogs::Kind kind)
{
    // No default case, so a compiler that warns about switches can point out a kind added without
    // a text.
    switch (kind)
    {
    case ScriptedDialogs::Kind::messageAsync:
        return "message (async)";
    case ScriptedDialogs::Kind::message:
        return "message";
    case ScriptedDialogs::Kind::okCancel:
        return "OK/Cancel";
    case ScriptedDialogs::Kind::goOnOrGoBack:
        return "go on or go back";
    case ScriptedDialogs::Kind::fileToOpen:
        return "file to open";
    case ScriptedDialogs::Kind::fileToSave:
        return "file to save";
    case ScriptedDialogs::Kind::modalDialog:
        return "modal dialog";
    case ScriptedDialogs::Kind::dialogAsync:
        return "dialog (async)";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// Returns the script itself, as the other answer methods do, so that a test can chain its answers.
ScriptedDialogs& ScriptedDialogs::answerOkCancel(bool ok)
{
    okCancelAnswers.push_back(ok);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerGoOn(bool goOn)
{
    goOnAnswers.push_back(goOn);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFile(const juce::File& file)
{
    fileAnswers.emplace_back(file);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFileCancelled()
{
    // An empty entry is an answer in its own right: the chooser it serves counts as answered,
    // unlike one that meets an empty queue.
    fileAnswers.emplace_back(std::nullopt);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerDialog(DialogAnswer answer)
{
    dialogAnswers.push_back(std::move(answer));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerDialog(int result)
{
    // The content goes unused, so the dialog ends exactly as it was built.
    return answerDialog([result](juce::Component&) { return result; });
}

// Returns copies, so the result stays valid when later dialogs make the history grow.
std::vector<ScriptedDialogs::Shown> ScriptedDialogs::shown(Kind kind) const
{
    std::vector<Shown> result;
    std::copy_if(history.begin(), history.end(), std::back_inserter(result),
                 [kind](const Shown& s) { return s.kind == kind; });
    return result;
}

int ScriptedDialogs::unanswered() const
{
    // Plain messages and asynchronous dialogs keep the default answered = true, so they never
    // count here.
    return (int)std::count_if(history.begin(), history.end(),
                              [](const Shown& s) { return !s.answered; });
}

// Anything above 0 at the end of a test means that an expected question never came.
int ScriptedDialogs::answersLeft() const
{
    return (int)(okCancelAnswers.size() + goOnAnswers.size() + fileAnswers.size() +
                 dialogAnswers.size());
}

juce::String ScriptedDialogs::describe() const
{
    juce::StringArray lines;
    // A line reads, for example: OK/Cancel "Quit": Really? [no answer in the script]
    for (const auto& s : history)
        lines.add(toString(s.kind) + " \"" + s.title + "\": " + s.text +
                  (s.answered ? "" : " [no answer in the script]"));
    return lines.joinIntoString("\n");
}

void ScriptedDialogs::showMessageAsync(MessageKind messageKind, const juce::String& title,
                                       const juce::String& text)
{
    Shown s{Kind::messageAsync, title, text};
    s.messageKind = messageKind;
    history.push_back(s);
}

// Returns at once; there is no box to wait for.
void ScriptedDialogs::showMessage(MessageKind messageKind, const juce::String& title,
                                  const juce::String& text)
{
    Shown s{Kind::message, title, text};
    s.messageKind = messageKind;
    history.push_back(s);
}

bool ScriptedDialogs::askOkCancel(MessageKind messageKind, const juce::String& title,
                                  const juce::String& text)
{
    Shown s{Kind::okCancel, title, text};
    s.messageKind = messageKind;
    // Settled before the answer is taken, as the queue may be empty afterwards.
    s.answered = !okCancelAnswers.empty();
    history.push_back(s);
    if (!s.answered)
        return false;
    const bool ok = okCancelAnswers.front();
    okCancelAnswers.pop_front();
    return ok;
}

bool ScriptedDialogs::askGoOnOrGoBack(MessageKind messageKind, const juce::String& title,
                                      const juce::String& text, const juce::String& goOnText,
                                      const juce::String& goBackText)
{
    Shown s{Kind::goOnOrGoBack, title, text};
    s.messageKind = messageKind;
    s.buttons = {goOnText, goBackText};
    s.answered = !goOnAnswers.empty();
    history.push_back(s);
    // Unanswered, the question is cancelled: the user went back.
    if (!s.answered)
        return false;
    const bool goOn = goOnAnswers.front();
    goOnAnswers.pop_front();
    return goOn;
}

// Shares its queue with chooseFileToSave, so file answers must be queued in the order the choosers
// come, whichever sort they are.
std::optional<juce::File> ScriptedDialogs::chooseFileToOpen(const juce::String& title,
                                                            const juce::File& start,
                                                            const juce::String& pattern)
{
    Shown s{Kind::fileToOpen, title};
    s.start = start;
    s.pattern = pattern;
    return chooseFile(std::move(s));
}

std::optional<juce::File> ScriptedDialogs::chooseFileToSave(const juce::String& title,
                                                            const juce::File& start,
                                                            const juce::String& pattern,
                                                            bool warnAboutOverwriting)
{
    Shown s{Kind::fileToSave, title};
    s.start = start;
    s.pattern = pattern;
    s.warnAboutOverwriting = warnAboutOverwriting;
    return chooseFile(std::move(s));
}

std::optional<juce::File> ScriptedDialogs::chooseFile(Shown shownChooser)
{
    shownChooser.answered = !fileAnswers.empty();
    history.push_back(shownChooser);
    if (!shownChooser.answered)
        return std::nullopt;
    // A copy, since pop_front destroys the entry that front refers to. It may itself be empty,
    // which is a scripted cancel.
    auto file = fileAnswers.front();
    fileAnswers.pop_front();
    return file;
}

int ScriptedDialogs::runModalDialog(juce::Component& content, const DialogOptions& options)
{
    Shown s{Kind::modalDialog, options.title, content.getName()};
    s.options = options;
    s.answered = !dialogAnswers.empty();
    // Recorded before the answer runs, so questions the answer leads to follow this dialog in the
    // history.
    history.push_back(s);
    if (!s.answered)
        return 0;
    // Taken off the queue first: the answer may lead to further questions.
    auto answer = std::move(dialogAnswers.front());
    dialogAnswers.pop_front();
    return answer(content);
}

void ScriptedDialogs::showDialogAsync(std::unique_ptr<juce::Component> content,
                                      const DialogOptions& options)
{
    Shown s{Kind::dialogAsync, options.title,
            content != nullptr ? content->getName() : juce::String()};
    // Takes no answer from the script: the caller does not wait for a result.
    s.options = options;
    history.push_back(s);
    // Stored even when null, so the nth content belongs to the nth dialogAsync entry in the
    // history.
    asyncContents.push_back(std::move(content));
}
