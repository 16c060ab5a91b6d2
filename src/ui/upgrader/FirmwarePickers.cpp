// The port and version pickers of the firmware upgrade wizard.
#include "ui/upgrader/FirmwarePickers.h"

#include "base/MessageLoopWait.h"
#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/PortNames.h"
#include "firmware/UpgradeTiming.h"

namespace korvo
{

namespace
{
// Places the parts the pickers share: the box just above the middle, the buttons at the bottom
// right with Cancel outermost. In a picker of 400 x 200 the box starts at y 76, and the button
// strip is moved 10 left and up, so Cancel spans x 290 to 390 and OK 190 to 290, both from y 160.
void layOut(juce::Component& picker, juce::ComboBox& box, juce::Button& ok, juce::Button& cancel)
{
    const int w = picker.getWidth();
    const int h = picker.getHeight();
    box.setBounds(8, h / 2 - 24, w - 16, 24);
    auto strip = picker.getLocalBounds().removeFromBottom(30).translated(-10, -10);
    cancel.setBounds(strip.removeFromRight(100));
    ok.setBounds(strip.removeFromRight(100));
}

// A template because the picker is needed as three things at once: a component, a button listener
// and a combo box listener. Each picker's destructor takes off the three listeners added here.
template <class Picker>
void addChildren(Picker& picker, juce::ComboBox& box, juce::Button& ok, juce::Button& cancel)
{
    picker.setName("DeviceSelectComponent");
    picker.addAndMakeVisible(ok);
    picker.addAndMakeVisible(cancel);
    picker.addAndMakeVisible(box);
    ok.addListener(&picker);
    cancel.addListener(&picker);
    box.addListener(&picker);
}
} // namespace

//==============================================================================
UpgradePortPicker::UpgradePortPicker(MidiPorts::Backend& ports, int pauseLengthMs)
    : pauseMs(pauseLengthMs)
{
    addChildren(*this, deviceBox, okButton, cancelButton);
    deviceBox.setTitle("Device");
    // Item ids start at 1 because a combo box keeps 0 for nothing selected.
    deviceBox.addItemList(PortNames::pickablePorts(ports.getOutputNames()), 1);
    // Sent without a notification, so comboBoxChanged does not run and selectedPort has to be read
    // from the box by hand.
    deviceBox.setSelectedItemIndex(0, juce::dontSendNotification);
    selectedPort = deviceBox.getText();
    // Sizing comes last: it calls resized(), which lays out the children added above.
    setSize(defaultWidth, defaultHeight);
}

UpgradePortPicker::~UpgradePortPicker()
{
    okButton.removeListener(this);
    cancelButton.removeListener(this);
    deviceBox.removeListener(this);
}

void UpgradePortPicker::resized()
{
    layOut(*this, deviceBox, okButton, cancelButton);
}

bool UpgradePortPicker::keyPressed(const juce::KeyPress& key)
{
    return KeyboardControls::pressDefaultButtonOnReturn(key, okButton);
}

// OK ends the modal state with 1, which tells it apart from the 0 of a closed window. Cancel first
// waits out its pauses, then closes the window.
void UpgradePortPicker::buttonClicked(juce::Button* button)
{
    // Cancel's pauses run the message loop: a click meanwhile is refused.
    if (closing)
        return;
    auto* window = findParentComponentOfClass<juce::DialogWindow>();
    if (button == &cancelButton)
    {
        if (window == nullptr)
            return;
        {
            // The flag covers the pauses only: the inner scope puts it back before the window is
            // asked to close, so a window that stays open takes clicks again.
            const juce::ScopedValueSetter<bool> refusingClicks(closing, true);
            for (int i = 0; i < UpgradeTiming::pausesBeforePickerCloses; ++i)
                MessageLoopWait::wait(pauseMs);
        }
        // The same path as the title bar's close button, so whatever the window does on closing
        // also happens for Cancel.
        window->closeButtonPressed();
    }
    else if (button == &okButton)
    {
        // With a text that is no pickable port, OK does nothing and the dialog stays open.
        if (PortNames::isPickablePort(deviceBox.getText()) && window != nullptr)
            window->exitModalState(1);
    }
}

void UpgradePortPicker::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &deviceBox)
        selectedPort = deviceBox.getText();
}

//==============================================================================
FirmwareSelectComponent::FirmwareSelectComponent(const juce::ValueTree& firmwares)
    : catalogue(firmwares.createCopy())
{
    addChildren(*this, versionBox, okButton, cancelButton);
    versionBox.setTitle("Firmware Version");
    // An index into the catalogue; the item ids below are this index plus 1.
    const int newest = FirmwareCatalogue::newestEntry(catalogue);
    for (int i = 0; i < catalogue.getNumChildren(); ++i)
    {
        const auto entry = catalogue.getChild(i);
        // Builds the line shown in the box: name, " V" and version, then the date if there is one,
        // then the mark. An entry "Unit" of version 1.2 without a date that is the newest reads
        // "Unit V1.2 (newest)".
        auto item =
            entry.getProperty("name").toString() + " V" + entry.getProperty("version").toString();
        if (const auto date = FirmwareCatalogue::releaseDate(entry); date.isNotEmpty())
            item << ", " << date;
        if (i == newest)
            item << " (newest)";
        else if (FirmwareCatalogue::isOlderThanNewest(catalogue, i))
            item << " (older)";
        // The id is the index plus 1, which getSelectedIndex() undoes; both must change together.
        versionBox.addItem(item, i + 1);
    }

    prompt.setText("The firmware versions the server offers for your device:",
                   juce::dontSendNotification);
    for (auto* label : {&prompt, &details})
    {
        label->setJustificationType(juce::Justification::topLeft);
        // Keeps the label from squeezing long text sideways to make it fit.
        label->setMinimumHorizontalScale(1.0f);
        label->setColour(juce::Label::textColourId, juce::Colours::black); // on the dialog's grey
        addAndMakeVisible(*label);
    }
    // The notification arrives later from the message loop, so the details are filled in directly
    // below and are there from the start.
    versionBox.setSelectedId(newest + 1, juce::sendNotificationAsync);
    details.setText(describeEntry(catalogue, newest), juce::dontSendNotification);
    setSize(defaultWidth, defaultHeight);
}

juce::String FirmwareSelectComponent::describeEntry(const juce::ValueTree& firmwares, int index)
{
    // Nothing selected comes in as -1 and gives an empty text.
    if (index < 0 || index >= firmwares.getNumChildren())
        return {};
    const auto entry = firmwares.getChild(index);
    juce::StringArray lines;
    if (const auto date = FirmwareCatalogue::releaseDate(entry); date.isNotEmpty())
        lines.add("Released " + date + ".");
    if (const auto notes = FirmwareCatalogue::releaseNotes(entry); notes.isNotEmpty())
        lines.add(notes);
    else
        lines.add("No release notes.");
    // The extra line names the newest version, so an older entry with a date and notes gives the
    // date line, the notes and then this warning.
    if (FirmwareCatalogue::isOlderThanNewest(firmwares, index))
    {
        const auto newest = firmwares.getChild(FirmwareCatalogue::newestEntry(firmwares));
        lines.add("This is an older version: V" + newest["version"].toString() + " is the newest.");
    }
    return lines.joinIntoString("\n");
}

void FirmwareSelectComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &versionBox)
        details.setText(describeEntry(catalogue, getSelectedIndex()), juce::dontSendNotification);
}

bool FirmwareSelectComponent::isOlderChosen() const
{
    return FirmwareCatalogue::isOlderThanNewest(catalogue, getSelectedIndex());
}

FirmwareSelectComponent::~FirmwareSelectComponent()
{
    okButton.removeListener(this);
    cancelButton.removeListener(this);
    versionBox.removeListener(this);
}

void FirmwareSelectComponent::resized()
{
    // Must run first: the labels are placed from the positions it gives the box and the buttons.
    layOut(*this, versionBox, okButton, cancelButton);
    // The chosen entry's details fill the room between the box and the buttons.
    prompt.setBounds(8, versionBox.getY() - 30, getWidth() - 16, 24);
    // Leaves 6 pixels above and below: with the box ending at 100 and the buttons starting at 160,
    // the details run from 106 to 154.
    details.setBounds(8, versionBox.getBottom() + 6, getWidth() - 16,
                      okButton.getY() - versionBox.getBottom() - 12);
}

bool FirmwareSelectComponent::keyPressed(const juce::KeyPress& key)
{
    return KeyboardControls::pressDefaultButtonOnReturn(key, okButton);
}

void FirmwareSelectComponent::buttonClicked(juce::Button* button)
{
    auto* window = findParentComponentOfClass<juce::DialogWindow>();
    if (window == nullptr)
        return;
    if (button == &cancelButton)
        window->closeButtonPressed();
    else if (button == &okButton && PortNames::isPickablePort(versionBox.getText()))
        window->exitModalState(1);
}

int FirmwareSelectComponent::getSelectedIndex() const
{
    // Id 3 is index 2; with nothing selected the id is 0 and the result -1, which describeEntry()
    // answers with an empty text.
    return std::max(versionBox.getSelectedId(), 0) - 1;
}

//==============================================================================
const char* const RescueProductPicker::explanation =
    "A product in firmware upgrade mode is connected: an upgrade was probably cut off. "
    "Choose the product to finish its upgrade, then go on with step 3 (Activate).";

RescueProductPicker::RescueProductPicker(Product preselected) : products(Product::all())
{
    addChildren(*this, productBox, okButton, cancelButton);
    productBox.setTitle("Product");
    // Replaces the name addChildren() has just set, so it has to come after that call.
    setName("RescueProductPicker");
    text.setText(explanation, juce::dontSendNotification);
    text.setJustificationType(juce::Justification::topLeft);
    text.setColour(juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible(text);

    // The first product stays chosen when the preselected one is not in the list.
    int chosen = 1;
    for (size_t i = 0; i < products.size(); ++i)
    {
        productBox.addItem(products[i].getName(), static_cast<int>(i) + 1);
        // The ids follow the order of products, which getSelectedProduct() relies on to find the
        // product again.
        if (static_cast<int>(products[i]) == static_cast<int>(preselected))
            chosen = static_cast<int>(i) + 1;
    }
    productBox.setSelectedId(chosen, juce::dontSendNotification);
    setSize(defaultWidth, defaultHeight);
}

RescueProductPicker::~RescueProductPicker()
{
    okButton.removeListener(this);
    cancelButton.removeListener(this);
    productBox.removeListener(this);
}

void RescueProductPicker::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::lightgrey); // the wizard's own background, under black text
    g.setColour(juce::Colours::grey);
    g.drawRect(getLocalBounds());
}

void RescueProductPicker::resized()
{
    layOut(*this, productBox, okButton, cancelButton);
    // The text ends 8 pixels above the box: with the box at y 76 it is 60 high, from 8 to 68.
    text.setBounds(8, 8, getWidth() - 16, productBox.getY() - 16);
}

bool RescueProductPicker::keyPressed(const juce::KeyPress& key)
{
    return KeyboardControls::pressDefaultButtonOnReturn(key, okButton);
}

void RescueProductPicker::buttonClicked(juce::Button* button)
{
    auto* window = findParentComponentOfClass<juce::DialogWindow>();
    if (window == nullptr)
        return;
    // Cancel closes at once here, and OK needs a real selection, since id 0 means none.
    if (button == &cancelButton)
        window->closeButtonPressed();
    else if (button == &okButton && productBox.getSelectedId() > 0)
        window->exitModalState(1);
}

Product RescueProductPicker::getSelectedProduct() const
{
    const int id = productBox.getSelectedId();
    // An id outside 1 to the number of products gives Unknown rather than an index outside the
    // list; id 1 is products[0].
    if (id < 1 || id > static_cast<int>(products.size()))
        return Product::Unknown;
    return products[static_cast<size_t>(id - 1)];
}

} // namespace korvo
