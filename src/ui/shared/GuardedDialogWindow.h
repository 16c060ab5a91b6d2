// A dialog window that asks before it closes: its close button and the Escape key close it
// only when the question allows it. The firmware upgrade wizard uses it so that nothing
// closes the wizard while an upload runs. Its content's keys work whatever has the focus.
#pragma once

#include "ui/shared/UserDialogs.h"

#include <functional>

class GuardedDialogWindow : public juce::DialogWindow
{
public:
    /** Shows `content` (which stays the caller's) as `options` describe; closes only when
        `options.mayClose` allows it (always, when it is empty). */
    GuardedDialogWindow(juce::Component& content, const DialogOptions& options,
                        bool addToDesktop = true);

    void closeButtonPressed() override;
    /** A key that reaches the window while nothing inside its content has the focus (a
        window just opened, a focused button just disabled) is offered to the content as
        if it had the focus, so that the content's own keys always work. */
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    bool escapeKeyPressed() override;

private:
    bool allowedToClose() const;

    const std::function<bool()> mayClose;
    const bool escapeCloses;

    JUCE_DECLARE_NON_COPYABLE(GuardedDialogWindow)
};
