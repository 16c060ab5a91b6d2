/*
 * A text button that screen readers meet as a radio button when it stands for a control, and as an
 * image otherwise. Accepted keys and screen reader actions both go through triggerClick(), so they
 * reach the same onClick as the mouse. Its own look draws the text and takes over from the shared
 * one where a narrow button would squeeze it.
 */
#include "ui/editor/MappableButton.h"

#include "ui/shared/KeyboardControls.h"

MappableButton::MappableButton(const juce::String& buttonName) : juce::TextButton(buttonName)
{
    setLookAndFeel(&lookAndFeel);
    setColour(juce::TextButton::buttonOnColourId, juce::Colours::greenyellow);
}

MappableButton::~MappableButton()
{
    // The look is a member and is destroyed before the base button, so the button has to let go of
    // it here.
    setLookAndFeel(nullptr);
}

namespace
{
class SelectableControlHandler final : public juce::AccessibilityHandler
{
public:
    // The actions capture the parameter because the widget member is not yet initialised while the
    // base class is being constructed.
    explicit SelectableControlHandler(MappableButton& widgetToWrap)
        : juce::AccessibilityHandler(
              widgetToWrap, juce::AccessibilityRole::radioButton,
              juce::AccessibilityActions()
                  .addAction(juce::AccessibilityActionType::press,
                             [&widgetToWrap] { widgetToWrap.triggerClick(); })
                  .addAction(juce::AccessibilityActionType::toggle,
                             [&widgetToWrap] { widgetToWrap.triggerClick(); })),
          widget(widgetToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // The state is checkable even when off, so a screen reader can tell an unselected control
        // from one that has no such state.
        const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return widget.getToggleState() ? state.withChecked() : state;
    }

    juce::String getTitle() const override
    {
        const auto title = juce::AccessibilityHandler::getTitle();
        return title.isNotEmpty() ? title : widget.getButtonText();
    }

private:
    MappableButton& widget;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> MappableButton::createAccessibilityHandler()
{
    if (control.has_value())
        return std::make_unique<SelectableControlHandler>(*this);
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

bool MappableButton::keyPressed(const juce::KeyPress& key)
{
    // A disabled button leaves the key to the base class.
    if (KeyboardControls::pressesButton(key) && isEnabled())
    {
        triggerClick();
        return true;
    }
    return juce::TextButton::keyPressed(key);
}

void MappableButton::setCornerRadius(float radius)
{
    lookAndFeel.setCornerRadius(radius);
    repaint();
}

void MappableButton::Look::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                          bool highlighted, bool down)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    const auto text = button.getButtonText();
    // For a joystick arm 20 wide and 32 high this is 10, which caps the indent at 2 + 10 / 2 = 7
    // and can leave 20 - 14 = 6 pixels for the letter. The drawing further down keeps 1 pixel at
    // each side instead, leaving 18.
    const int cornerSize = juce::jmin(button.getHeight(), button.getWidth()) / 2;
    const int indent = juce::jmin(juce::roundToInt(font.getHeight() * 0.6f), 2 + cornerSize / 2);
    // The framework's indents leave a 20-pixel button 6 pixels for its letter.
    if (text.isEmpty() || button.getWidth() - 2 * indent >= font.getStringWidth(text) * 0.7f)
    {
        PlimLookAndFeel::drawButtonText(g, button, highlighted, down);
        return;
    }
    g.setFont(font);
    g.setColour(button
                    .findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                        : juce::TextButton::textColourOffId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    g.drawFittedText(text, 1, yIndent, button.getWidth() - 2, button.getHeight() - yIndent * 2,
                     juce::Justification::centred, 1, 0.7f);
}
