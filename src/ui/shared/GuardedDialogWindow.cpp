#include "ui/shared/GuardedDialogWindow.h"

#include "ui/shared/WindowZoom.h"

GuardedDialogWindow::GuardedDialogWindow(juce::Component& content, const DialogOptions& options,
                                         bool addToDesktop)
    : juce::DialogWindow(
          options.title, juce::Colours::lightgrey, options.escapeCloses, addToDesktop,
          options.centreAround != nullptr
              ? juce::Component::getApproximateScaleFactorForComponent(options.centreAround)
              : 1.0f),
      mayClose(options.mayClose), escapeCloses(options.escapeCloses)
{
    setContentNonOwned(&content, true);
    // The window hands the keyboard focus on to its content's first control.
    setWantsKeyboardFocus(false);
    setResizable(options.resizable, options.cornerResizer);
    setUsingNativeTitleBar(options.nativeTitleBar);
    // Centring asks the screen for its size, which a window kept off the screen has none of.
    if (addToDesktop)
    {
        centreAroundComponent(options.centreAround, getWidth(), getHeight());
        if (options.nativeTitleBar)
            WindowZoom::keepFrameOnScreen(*this);
    }
}

bool GuardedDialogWindow::allowedToClose() const
{
    return mayClose == nullptr || mayClose();
}

void GuardedDialogWindow::closeButtonPressed()
{
    if (allowedToClose())
        setVisible(false);
}

bool GuardedDialogWindow::keyPressed(const juce::KeyPress& key)
{
    // With the focus inside the content, the key has been there already on its way up.
    if (auto* content = getContentComponent();
        content != nullptr && !content->hasKeyboardFocus(true) && content->keyPressed(key))
        return true;
    return juce::DialogWindow::keyPressed(key);
}

bool GuardedDialogWindow::escapeKeyPressed()
{
    if (!escapeCloses)
        return false;
    // The key is used up either way, so nothing behind the dialog acts on it.
    closeButtonPressed();
    return true;
}
