#include "ui/shared/MessageBoxLook.h"

#include "ui/shared/FocusRing.h"
#include "ui/shared/KeyboardControls.h"

#include <vector>

namespace
{
const juce::Identifier kindProperty("messageKind");

/** JUCE lays a box out with room for an icon unless it is made without one. */
juce::MessageBoxIconType layoutIconFor(MessageKind kind)
{
    return kind == MessageKind::plain ? juce::MessageBoxIconType::NoIcon
                                      : juce::MessageBoxIconType::InfoIcon;
}

/** Each kind's icon: an "i" in a circle, a "!" in a triangle, a cross in a circle. */
void drawIcon(juce::Graphics& g, MessageKind kind, juce::Rectangle<float> area)
{
    juce::Path shape;
    if (kind == MessageKind::warning)
        shape.addTriangle(area.getCentreX(), area.getY(), area.getRight(), area.getBottom(),
                          area.getX(), area.getBottom());
    else
        shape.addEllipse(area);
    g.setColour(MessageBoxLook::iconColour(kind));
    g.fillPath(shape);

    g.setColour(juce::Colours::white);
    const auto mark = area.reduced(area.getWidth() * 0.3f);
    if (kind == MessageKind::error)
    {
        juce::Path cross;
        cross.startNewSubPath(mark.getTopLeft());
        cross.lineTo(mark.getBottomRight());
        cross.startNewSubPath(mark.getTopRight());
        cross.lineTo(mark.getBottomLeft());
        g.strokePath(cross,
                     juce::PathStrokeType(area.getWidth() * 0.1f, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded));
        return;
    }
    g.setFont(juce::Font(area.getHeight() * 0.6f, juce::Font::bold));
    g.drawText(kind == MessageKind::warning ? "!" : "i",
               area.withTrimmedTop(area.getHeight() * 0.15f), juce::Justification::centred, false);
}
/** A button of a box: its text, the modal result it ends the box with, the keys that press
    it wherever the focus is, and its place in the keyboard's order (1 has the focus first;
    0 keeps the order in which the buttons stand). */
struct BoxButton
{
    juce::String text;
    int result = 0;
    juce::KeyPress key;
    juce::KeyPress otherKey;
    int focusOrder = 0;
};

/** A box of the program: its kind's icon, drawn by the look, its buttons, the keyboard focus
    on the first of them in the keyboard's order when it opens, and the ring around the
    button that has the focus. */
class ProgramBox final : public juce::AlertWindow
{
public:
    ProgramBox(MessageKind kind, const juce::String& title, const juce::String& message,
               MessageBoxLook& look, const std::vector<BoxButton>& buttonSpecs)
        : juce::AlertWindow(title, message, layoutIconFor(kind))
    {
        getProperties().set(kindProperty, static_cast<int>(kind));
        setLookAndFeel(&look);
        for (const auto& button : buttonSpecs)
            addButton(button.text, button.result, button.key, button.otherKey);
        int place = 0;
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
            {
                const auto& spec = buttonSpecs[static_cast<size_t>(place++)];
                button->setExplicitFocusOrder(spec.focusOrder > 0 ? spec.focusOrder : place);
            }
        focusRing = std::make_unique<FocusRing>(
            *this, std::vector<juce::Colour>{findColour(juce::AlertWindow::backgroundColourId)});
    }

    /** Space presses the focused button, as Return does. */
    bool keyPressed(const juce::KeyPress& key) override
    {
        if (KeyboardControls::pressesButton(key))
            if (auto* button = dynamic_cast<juce::Button*>(getCurrentlyFocusedComponent());
                button != nullptr && isParentOf(button) && button->isEnabled())
            {
                button->triggerClick();
                return true;
            }
        return juce::AlertWindow::keyPressed(key);
    }

private:
    std::unique_ptr<FocusRing> focusRing;
};
} // namespace

juce::Colour MessageBoxLook::iconColour(MessageKind kind)
{
    switch (kind)
    {
    case MessageKind::information:
        return juce::Colour(0xff1f6fb2); // blue
    case MessageKind::warning:
        return juce::Colour(0xffc77c02); // amber
    case MessageKind::error:
        return juce::Colour(0xffc62828); // red
    case MessageKind::plain:
        break;
    }
    return juce::Colours::transparentBlack;
}

std::unique_ptr<juce::AlertWindow> MessageBoxLook::makeBox(MessageKind kind,
                                                           const juce::String& title,
                                                           const juce::String& text,
                                                           MessageBoxLook& look)
{
    const juce::KeyPress returnKey(juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
    return std::make_unique<ProgramBox>(kind, title, text, look,
                                        std::vector<BoxButton>{{"OK", 1, returnKey, escapeKey}});
}

std::unique_ptr<juce::AlertWindow> MessageBoxLook::makeOkCancelBox(MessageKind kind,
                                                                   const juce::String& title,
                                                                   const juce::String& text,
                                                                   MessageBoxLook& look)
{
    const juce::KeyPress returnKey(juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
    return std::make_unique<ProgramBox>(
        kind, title, text, look,
        std::vector<BoxButton>{{"OK", 1, returnKey, {}}, {"Cancel", 0, escapeKey, {}}});
}

std::unique_ptr<juce::AlertWindow>
MessageBoxLook::makeGoOnOrGoBackBox(MessageKind kind, const juce::String& title,
                                    const juce::String& text, const juce::String& goOnText,
                                    const juce::String& goBackText, MessageBoxLook& look)
{
    const juce::KeyPress returnKey(juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
    // The safe answer comes first for the keyboard, though it stands second on the screen.
    return std::make_unique<ProgramBox>(
        kind, title, text, look,
        std::vector<BoxButton>{{goOnText, 1, {}, {}, 2}, {goBackText, 0, returnKey, escapeKey, 1}});
}

MessageKind MessageBoxLook::kindOf(const juce::Component& box)
{
    const auto* kind = box.getProperties().getVarPointer(kindProperty);
    if (kind == nullptr)
        return MessageKind::plain;
    return static_cast<MessageKind>(static_cast<int>(*kind));
}

void MessageBoxLook::drawAlertBox(juce::Graphics& g, juce::AlertWindow& box,
                                  const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    const auto kind = kindOf(box);
    if (kind == MessageKind::plain)
    {
        LookAndFeel_V4::drawAlertBox(g, box, textArea, layout);
        return;
    }

    const float corner = 4.0f;
    g.setColour(box.findColour(juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle(box.getLocalBounds().toFloat(), corner, 2.0f);
    const auto bounds = box.getLocalBounds().reduced(1);
    g.reduceClipRegion(bounds);
    g.setColour(box.findColour(juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle(bounds.toFloat(), corner);

    drawIcon(g, kind, iconArea());

    // The text where JUCE's own look puts it beside an icon.
    constexpr int iconSpace = 80;
    g.setColour(box.findColour(juce::AlertWindow::textColourId));
    layout.draw(g, juce::Rectangle<int>(bounds.getX() + iconSpace, 30, bounds.getWidth(),
                                        bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                       .toFloat());
}
