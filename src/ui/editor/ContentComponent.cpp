// The editor's construction, layout, painting, pointer and keys, and commands.
// The attribute editing lives in AttributeEditing.cpp.
#include "ui/editor/ContentComponent.h"

#include "BinaryData.h"
#include "catalogue/Product.h"
#include "device/ControllerPorts.h"
#include "model/NameTables.h"
#include "ui/editor/ConnectDialog.h"
#include "ui/shared/AboutComponent.h"
#include "ui/shared/ReadingOrderTraverser.h"
#include "ui/upgrader/FirmwareUpgrade.h"
#include "ui/upgrader/FirmwareUpgradeComponent.h"

namespace
{

void styleLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType(juce::Justification::centred);
}
} // namespace

ContentComponent::ContentComponent(DeviceState& deviceState, MidiPorts::Backend& midiPorts,
                                   UserDialogs& userDialogs, EditorSession::Options options)
    : state(deviceState), ports(midiPorts), dialogs(userDialogs),
      session(deviceState, midiPorts, options)
{
    korvoLogo = Artwork::fromMemory(BinaryData::KorvoLogo_png, BinaryData::KorvoLogo_pngSize,
                                    BinaryData::KorvoLogo2x_png, BinaryData::KorvoLogo2x_pngSize);
    productLogo = Artwork::fromMemory(BinaryData::prod_png, BinaryData::prod_pngSize,
                                      BinaryData::prod2x_png, BinaryData::prod2x_pngSize);

    addAndMakeVisible(panel);
    const int panelChildren = panel.getNumChildComponents();

    addAndMakeVisible(modelBox);
    modelBox.addListener(this);
    for (int i = 0; i < static_cast<int>(NameTables::modelNames.size()); ++i)
        modelBox.addItem(NameTables::modelNames[static_cast<size_t>(i)], i + 1);
    modelBox.setTitle("Model");

    showModel();

    styleLabel(controlModeLabel, "Control Mode");
    // Each box carries its label's text as its title, so screen readers say the label
    // with the box's value; the label itself would only be said twice.
    controlModeLabel.setAccessible(false);
    addAndMakeVisible(controlModeLabel);
    controlModeBox.setTitle("Control Mode");
    addAndMakeVisible(controlModeBox);
    controlModeBox.addListener(this);
    // The control-mode box has no size on the screen: a Tab stop there would be invisible.
    controlModeBox.setWantsKeyboardFocus(false);

    const std::pair<juce::Label*, MapComboBox*> rows[] = {
        {&valueLabel, &valueBox},
        {&channelLabel, &channelBox},
        {&msgTypeLabel, &msgTypeBox},
        {&triggerLabel, &triggerBox},
    };
    const char* texts[] = {"MIDI Message", "Channel", "Msg Type", "Trigger Mode"};
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        auto& [label, box] = rows[i];
        styleLabel(*label, texts[i]);
        box->setTitle(texts[i]);
        label->setAccessible(false);
        addAndMakeVisible(*label);
        addAndMakeVisible(*box);
        box->addListener(this);
    }

    const std::pair<CommandButton*, const char*> commands[] = {
        {&saveButton, "Save File"},  {&loadButton, "Load File"},
        {&sendButton, "Send Data"},  {&firmwareButton, "Firmware Upgrade"},
        {&connectButton, "Connect"},
    };
    for (auto& [button, text] : commands)
    {
        button->setButtonText(text);
        addAndMakeVisible(*button);
    }

    for (auto* child : getChildren())
        if (auto* command = dynamic_cast<CommandButton*>(child))
            command->addListener(this);
    for (int i = 0; i < panelChildren; ++i)
        if (auto* button = dynamic_cast<juce::Button*>(panel.getChildComponent(i)))
            button->addListener(this);

    // Tab's way through the editor: the picture's controls (in the picture's own order),
    // the four boxes, the command buttons from left to right, the model box.
    juce::Component* const tabOrder[] = {&panel,      &msgTypeBox,     &channelBox,    &valueBox,
                                         &triggerBox, &firmwareButton, &connectButton, &sendButton,
                                         &loadButton, &saveButton,     &modelBox};
    for (size_t i = 0; i < std::size(tabOrder); ++i)
        tabOrder[i]->setExplicitFocusOrder(static_cast<int>(i) + 1);

    statusLine.setColour(juce::Label::textColourId, juce::Colours::black);
    statusLine.setJustificationType(juce::Justification::centredLeft);
    statusLine.setFont(juce::Font(13.0f));
    statusLine.setMinimumHorizontalScale(0.7f);
    statusLine.setDescription("Controller status");
    statusLine.setText(session.getStatusText(), juce::dontSendNotification);
    addAndMakeVisible(statusLine);
    session.onStatusChanged = [this]
    {
        statusLine.setText(session.getStatusText(), juce::dontSendNotification);
        statusAnnouncer.statusChanged(session.getStatusText());
    };
    addAndMakeVisible(aboutLogo);
    aboutLogo.onClick = [this] { showAbout(); };
    setFocusContainerType(FocusContainerType::focusContainer);
    session.onSelected = [this] { showSelection(true); };
    session.onModelAdopted = [this] { showModel(); };
    session.onRestored = [this] { showRestoredState(); };
    session.isChoosing = [this] { return isAttributeListOpen(); };

    setSize(fixedWidth, fixedHeight);
}

ContentComponent::~ContentComponent()
{
    session.onStatusChanged = nullptr;
    session.onSelected = nullptr;
    session.onModelAdopted = nullptr;
    session.onRestored = nullptr;
    session.isChoosing = nullptr;
}

//==============================================================================
// Layout

juce::Rectangle<int> ContentComponent::korvoLogoArea() const
{
    return {34, 10, korvoLogo.normal.getWidth() / 2, korvoLogo.normal.getHeight() / 2};
}

juce::Rectangle<int> ContentComponent::productLogoArea() const
{
    const auto& image = productLogo.normal;
    return {465 - image.getWidth() / 2, 8, image.getWidth(), image.getHeight()};
}

void ContentComponent::layOutBoxes()
{
    const int w = getWidth();
    const int h = getHeight();
    modelBox.setBounds(w - 176, 16, 150, 22);

    auto place = [](juce::Label& label, MapComboBox& box, juce::Rectangle<int> bounds)
    {
        box.setBounds(bounds);
        label.setBounds(bounds.getX(), bounds.getY() - 20, bounds.getWidth(), 22);
    };
    // One row: each box 30 pixels after the one before.
    place(msgTypeLabel, msgTypeBox, {165, h - 75, 110, 22});
    place(channelLabel, channelBox, {305, h - 75, 110, 22});
    place(valueLabel, valueBox, {445, h - 75, 200, 22});
    place(triggerLabel, triggerBox, {675, h - 75, 110, 22});
}

void ContentComponent::layOutCommandButtons()
{
    const int y = getHeight() - 33;
    firmwareButton.setBounds(65, y, 94, 23);
    connectButton.setBounds(463, y, 94, 23);
    sendButton.setBounds(569, y, 94, 23);
    loadButton.setBounds(675, y, 94, 23);
    saveButton.setBounds(781, y, 94, 23);
    // The free stretch between Firmware Upgrade and Connect.
    statusLine.setBounds(168, y, 288, 23);
}

void ContentComponent::resized()
{
    layOutBoxes();
    layOutCommandButtons();
    panel.setBounds(0, productLogoArea().getBottom(), getWidth(), getHeight());
    aboutLogo.setBounds(korvoLogoArea());
}

std::unique_ptr<juce::ComponentTraverser> ContentComponent::createFocusTraverser()
{
    return std::make_unique<ReadingOrderTraverser>();
}

void ContentComponent::showKeyboardPicture(int index)
{
    // Only the picture shown is decoded; the image cache gives a picture shown again the
    // image it had while that is still held.
    panel.getKeyboardPicture().setArtwork(
        index == 1 ? Artwork::fromMemory(BinaryData::kbd4_png, BinaryData::kbd4_pngSize,
                                         BinaryData::kbd42x_png, BinaryData::kbd42x_pngSize)
                   : Artwork::fromMemory(BinaryData::kbd3_png, BinaryData::kbd3_pngSize,
                                         BinaryData::kbd32x_png, BinaryData::kbd32x_pngSize));
}

void ContentComponent::showModel()
{
    const int model = modelIndexOf(state.getPID());
    showKeyboardPicture(model);
    modelBox.setSelectedItemIndex(model, juce::dontSendNotification);
}

//==============================================================================
// Painting

void ContentComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));

    const juce::Rectangle<float> backdrop(26.0f, 50.0f, static_cast<float>(getWidth() - 52),
                                          286.0f);
    g.setColour(juce::Colour(backdropColour));
    g.fillRoundedRectangle(backdrop, 15.0f);
    g.setColour(juce::Colour(0xffbbbbbb));
    g.drawRoundedRectangle(backdrop, 15.0f, 2.0f);

    g.setColour(juce::Colour(0xff999999));
    g.drawEllipse(101.0f, 111.0f, 74.0f, 74.0f, 2.0f);

    paintLogos(g);

    if (hoverOverLogo)
    {
        const float px = lastPointer.x;
        const float py = lastPointer.y;
        g.setColour(juce::Colour(0xdfffffff));
        g.fillRoundedRectangle(px, py - 10.0f, 51.8f, 20.0f, 5.0f);
        g.setColour(juce::Colours::black);
        g.drawText("About..", static_cast<int>(px), static_cast<int>(py - 10.0f), 51, 20,
                   juce::Justification::centred, true);
    }
}

void ContentComponent::paintLogos(juce::Graphics& g)
{
    korvoLogo.draw(g, korvoLogoArea().toFloat());
    productLogo.draw(g, productLogoArea().toFloat());
}

//==============================================================================
// Pointer and keys

void ContentComponent::mouseMove(const juce::MouseEvent& event)
{
    lastPointer = event.position;
    hoverOverLogo = korvoLogoArea().contains(event.getPosition());
    repaint();
}

void ContentComponent::mouseExit(const juce::MouseEvent&)
{
    hoverOverLogo = false;
    repaint();
}

void ContentComponent::mouseDown(const juce::MouseEvent& event)
{
    const auto point = event.getPosition();
    if (productLogoArea().contains(point))
    {
        repaint();
        return;
    }
    if (korvoLogoArea().contains(point))
    {
        hoverOverLogo = false;
        repaint();
        showAbout();
    }
}

bool ContentComponent::keyPressed(const juce::KeyPress& key)
{
    using juce::ModifierKeys;
    const auto command = ModifierKeys::commandModifier;
    if (key == juce::KeyPress('z', command, 0))
    {
        session.undo();
        return true;
    }
    if (key == juce::KeyPress('z', command | ModifierKeys::shiftModifier, 0) ||
        key == juce::KeyPress('y', command, 0))
    {
        session.redo();
        return true;
    }

    // The letter R, as macOS reports it (82) or as X11 does ('r').
    const int code = key.getKeyCode();
    if (code == 'R' || code == 'r')
    {
        session.resetCurrentMap();
        refreshAttributeBoxes();
    }
    else if (key.getKeyCode() == juce::KeyPress::F1Key)
    {
        showAbout();
    }
    return juce::Component::keyPressed(key);
}

//==============================================================================
// What the session reports

void ContentComponent::showSelection(bool takeFocus)
{
    clearToggleStates();
    const auto selection = session.getSelection();
    if (!selection.has_value())
        return;
    auto& widget = panel.widgetOf(*selection);
    widget.setToggleState(true, juce::dontSendNotification);
    if (takeFocus)
    {
        if (widget.isShowing())
            widget.grabKeyboardFocus();
        fillAttributeBoxes(widget);
    }
}

bool ContentComponent::isAttributeListOpen() const
{
    for (const auto* box : {&msgTypeBox, &channelBox, &valueBox, &triggerBox})
        if (box->isPopupActive())
            return true;
    return false;
}

void ContentComponent::showRestoredState()
{
    showModel();
    controlModeBox.setSelectedItemIndex(static_cast<int>(state.getCurrentControlMode()),
                                        juce::dontSendNotification);
    showSelection(false);
    refreshAttributeBoxes();
}

//==============================================================================
// Commands

void ContentComponent::buttonClicked(juce::Button* button)
{
    if (button == &connectButton)
        connect();
    else if (button == &sendButton)
        sendData();
    else if (button == &loadButton)
        loadFile();
    else if (button == &saveButton)
        saveFile();
    else if (button == &firmwareButton)
        runFirmwareUpgrade();
    else if (auto* widget = dynamic_cast<MappableButton*>(button);
             widget != nullptr && widget->getParentComponent() == &panel)
    {
        if (const auto control = widget->getControl())
            session.select(*control);
    }
}

void ContentComponent::connect()
{
    const auto offered = session.portToOffer();
    ConnectDialog content(korvo::PortNames::controllerPorts(ports.getOutputNames()), offered,
                          ports.getUnavailableReason());
    const int result =
        dialogs.runModalDialog(content, DialogOptions::make("Select your device", this));
    session.connect(content.getChosenPort(), result > 0);
}

void ContentComponent::sendData()
{
    const auto result = session.sendMapping();
    dialogs.showMessageAsync(result.failed() ? MessageKind::error : MessageKind::information,
                             "Send Mapping", result.failed() ? result.getErrorMessage() : "Done!");
}

void ContentComponent::loadFile()
{
    auto file = dialogs.chooseFileToOpen("Load Mapping", juce::File(), "*.plim");
    if (!file.has_value())
        return;

    juce::Result result = juce::Result::ok();
    session.recordChange([&] { result = state.openFile(*file); });
    if (result.failed())
        dialogs.showMessageAsync(MessageKind::error, "Load Mapping", result.getErrorMessage());

    modelBox.setSelectedItemIndex(juce::jmax(0, korvo::servedIndexOf(state.getPID())),
                                  juce::dontSendNotification);
    refreshAttributeBoxes();
}

void ContentComponent::saveFile()
{
    auto file = dialogs.chooseFileToSave("Save Mapping", juce::File(), "*.plim", true);
    if (!file.has_value())
        return;

    auto result = state.saveCurrentMapping(*file);
    if (result.failed())
        dialogs.showMessageAsync(MessageKind::error, "Save Mapping", result.getErrorMessage());
}

bool ContentComponent::confirmQuit()
{
    if (!session.hasUnsavedChanges())
        return true;
    return dialogs.askGoOnOrGoBack(juce::MessageBoxIconType::WarningIcon, unkeptChangesTitle,
                                   unkeptChangesText, quitAnywayText, goBackText);
}

bool ContentComponent::isFirmwareWizardBusy() const
{
    return shownWizard != nullptr && shownWizard->isBusy();
}

juce::String ContentComponent::settleFirmwareWizardBeforeQuit()
{
    return shownWizard != nullptr ? shownWizard->settleBeforeQuit() : juce::String();
}

bool ContentComponent::refuseToQuitWhileUploading() const
{
    return shownWizard != nullptr && shownWizard->refuseToCloseWhileUploading();
}

void ContentComponent::runFirmwareUpgrade()
{
    // The wizard talks to the controller's ports itself (some systems open an input
    // only once), and the controller's ports come and go while it upgrades: the
    // editor stands aside until it is closed.
    session.standAside();
    korvo::FirmwareUpgrade::runWizardDialogModal(ports, dialogs, state.getPID(), this, true, true,
                                                 &shownWizard);
    session.resume();
}

void ContentComponent::showAbout()
{
    dialogs.showDialogAsync(std::make_unique<AboutComponent>(),
                            DialogOptions::make("About Quilla mini Plim", nullptr, false));
}

//==============================================================================
// Box changes

void ContentComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &modelBox)
    {
        const int k = modelBox.getSelectedId();
        if (k < 1)
            return;
        // The model is the hardware's, not the mapping's: no step to undo.
        showKeyboardPicture(k - 1);
        state.setPID(korvo::servedPidAt(k - 1));
        return;
    }
    if (box == &controlModeBox)
    {
        if (controlModeBox.getSelectedItemIndex() < 0)
            return;
        session.recordChange([this] { state.setControlMode(controlModeBox.getSelectedMode()); });
        refreshAttributeBoxes();
        return;
    }
    if (box == &msgTypeBox || box == &channelBox || box == &valueBox || box == &triggerBox)
    {
        if (auto* widget = findSelectedControl())
        {
            session.recordChange([&] { writeChoice(*box, *widget); });
            // Should the keyboard focus have left the editor with the drop-down list, give it
            // back to the selected control once the list has closed, so that R still
            // reaches the editor. A box that keeps the focus (its arrows) keeps it.
            juce::Component::SafePointer<MappableButton> selected(widget);
            juce::Component::SafePointer<ContentComponent> editor(this);
            juce::MessageManager::callAsync(
                [editor, selected]
                {
                    if (editor != nullptr && selected != nullptr && selected->getToggleState() &&
                        selected->isShowing() && !editor->hasKeyboardFocus(true))
                        selected->grabKeyboardFocus();
                });
        }
    }
}
