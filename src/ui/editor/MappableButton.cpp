#include "ui/editor/MappableButton.h"

#include "ui/shared/KeyboardControls.h"

MappableButton::MappableButton(const juce::String& buttonName) : juce::TextButton(buttonName)
{
    setLookAndFeel(&lookAndFeel);
    setColour(juce::TextButton::buttonOnColourId, juce::Colours::greenyellow);
}

MappableButton::~MappableButton()
{
    setLookAndFeel(nullptr);
}

bool MappableButton::keyPressed(const juce::KeyPress& key)
{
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
