/*
 * Ties a button to one control node of the map's value tree and writes edits back into it.
 * setMapping() points the juce::Value members at the node's properties, so it has to run before an
 * edit can reach the tree. Most setters ask BlockWriter which property and value an edit means for
 * this cid, and store() passes the result to the matching Value. The nested look draws the label
 * on buttons too narrow for the usual text indents.
 */
#include "ui/MappableButton.h"

#include "model/BlockWriter.h"
#include "model/CtMap.h"

MappableButton::MappableButton(const juce::String& buttonName) : juce::TextButton(buttonName)
{
    setLookAndFeel(&lookAndFeel);
    setColour(juce::TextButton::buttonOnColourId, juce::Colours::greenyellow);
}

MappableButton::~MappableButton()
{
    // A component keeps only a pointer to its look, and JUCE requires that pointer to be cleared
    // before the look is destroyed.
    setLookAndFeel(nullptr);
}

void MappableButton::setCornerRadius(float radius)
{
    lookAndFeel.setCornerRadius(radius);
    repaint();
}

void MappableButton::setMapping(juce::ValueTree controlNode)
{
    // A ValueTree is a handle to shared data, so this refers to the map's own node, not a copy.
    node = controlNode;
    // Read first, because the id decides below which further properties are bound. A node without
    // an id gives 0.
    cid = static_cast<int>(controlNode.getProperty(Tags::id));
    // After referTo() the member shares the tree's property: writing one changes the other. The
    // null undo manager means that these writes cannot be undone.
    typeValue.referTo(controlNode.getPropertyAsValue(Tags::type, nullptr));
    chanValue.referTo(controlNode.getPropertyAsValue(Tags::chan, nullptr));
    if (controlIsPiano(cid))
    {
        octaveValue.referTo(controlNode.getPropertyAsValue(Tags::ocva, nullptr));
        tranValue.referTo(controlNode.getPropertyAsValue(Tags::tranva, nullptr));
        curveValue.referTo(controlNode.getPropertyAsValue(Tags::cvva, nullptr));
    }
    else if (controlIsArpe(cid))
    {
        resoValue.referTo(controlNode.getPropertyAsValue(Tags::reso, nullptr));
    }
    else
    {
        valueValue.referTo(controlNode.getPropertyAsValue(Tags::value, nullptr));
    }
}

// Finds the member bound to a property; the result is null for a property not listed here, and
// store() then drops the write.
juce::Value* MappableButton::valueFor(const juce::Identifier& property)
{
    if (property == Tags::type)
        return &typeValue;
    if (property == Tags::chan)
        return &chanValue;
    if (property == Tags::value)
        return &valueValue;
    if (property == Tags::reso)
        return &resoValue;
    if (property == Tags::cvva)
        return &curveValue;
    if (property == Tags::ocva)
        return &octaveValue;
    if (property == Tags::tranva)
        return &tranValue;
    return nullptr;
}

void MappableButton::store(const juce::Identifier& property, const juce::var& value)
{
    if (auto* target = valueFor(property))
        target->setValue(value);
}

// BlockWriter names the property as well as the value, so this setter does not assume where the
// index is kept.
void MappableButton::setCvValue(int index)
{
    auto written = BlockWriter::setCvValue(cid, index);
    store(written.property, written.value);
}

void MappableButton::setResoValue(int index)
{
    auto written = BlockWriter::setResoValue(cid, index);
    store(written.property, written.value);
}

void MappableButton::setMsgType(int nibble)
{
    // The widget is bound to a control of the current map: map > controls > control.
    const auto mode = CtMap(node.getParent().getParent()).getCtMode();
    auto written = BlockWriter::setMsgType(mode, cid, nibble);
    store(written.property, written.value);
}

void MappableButton::setChan(int channel)
{
    auto written = BlockWriter::setChan(cid, channel);
    store(written.property, written.value);
}

void MappableButton::setOcValue(int index)
{
    auto written = BlockWriter::setOcValue(cid, index);
    store(written.property, written.value);
}

void MappableButton::setValue(int value)
{
    auto written = BlockWriter::setValue(cid, value);
    store(written.property, written.value);
}

void MappableButton::setTranValue(int index)
{
    auto written = BlockWriter::setTranValue(cid, index);
    store(written.property, written.value);
}

void MappableButton::setTrigValue(int index)
{
    trigValue.setValue(BlockWriter::setTrigValue(cid, index).value);
}

void MappableButton::setArpeValue(int index)
{
    arpeValue.setValue(BlockWriter::setArpeValue(cid, index).value);
}

void MappableButton::Look::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                          bool highlighted, bool down)
{
    // The test below uses 0.7 because drawFittedText() may squeeze text to that share of its
    // width. On a button 20 wide and 32 high, cornerSize is 10 and the indent at most 7. With 7 on
    // each side, 6 pixels remain, so text wider than about 8.5 pixels is drawn by the code after
    // the test.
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
    // At a height of 20, 30 percent is 6, so the limit of 4 applies and 12 pixels remain for the
    // text; at a height of 10 the indent is 3.
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    g.drawFittedText(text, 1, yIndent, button.getWidth() - 2, button.getHeight() - yIndent * 2,
                     juce::Justification::centred, 1, 0.7f);
}
