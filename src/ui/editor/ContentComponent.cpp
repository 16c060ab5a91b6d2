// The editor's construction, layout, painting, pointer and keys, and commands.
// The attribute boxes are the AttributePanel's, the command buttons the CommandBar's.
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
    panel.onControlClicked = [this](SelectableControl control) { session.select(control); };
    // The joystick's parts lie on its grey circle and on each other's dark faces, which no
    // one colour stands out from together with the backdrop: the ring around them is edged.
    for (const auto control : {SelectableControl::joystickUp, SelectableControl::joystickLeft,
                               SelectableControl::joystickCentre, SelectableControl::joystickRight,
                               SelectableControl::joystickDown})
    {
        auto& widget = panel.widgetOf(control);
        const juce::Colour backdrop(backdropColour);
        focusRing.drawAroundOn(
            widget, {backdrop, juce::Colour(joystickCircleColour),
                     widget.findColour(juce::TextButton::buttonColourId),
                     backdrop.overlaidWith(widget.findColour(juce::TextButton::buttonOnColourId))});
    }

    addAndMakeVisible(modelBox);
    for (int i = 0; i < static_cast<int>(NameTables::modelNames.size()); ++i)
        modelBox.addItem(NameTables::modelNames[static_cast<size_t>(i)], i + 1);
    modelBox.setTitle("Model");
    modelBox.onChange = [this] { chooseModel(); };

    showModel();

    styleLabel(controlModeLabel, "Control Mode");
    // The box carries its label's text as its title, so screen readers say the label
    // with the box's value; the label itself would only be said twice.
    controlModeLabel.setAccessible(false);
    addAndMakeVisible(controlModeLabel);
    controlModeBox.setTitle("Control Mode");
    addAndMakeVisible(controlModeBox);
    controlModeBox.onChange = [this] { chooseControlMode(); };
    // The control-mode box has no size on the screen: a Tab stop there would be invisible.
    controlModeBox.setWantsKeyboardFocus(false);

    addAndMakeVisible(attributePanel);
    attributePanel.onChoice = [this](MapComboBox& box) { chooseAttribute(box); };

    addAndMakeVisible(commandBar);
    const std::pair<CommandButton*, void (ContentComponent::*)()> commands[] = {
        {&commandBar.getFirmwareButton(), &ContentComponent::runFirmwareUpgrade},
        {&commandBar.getConnectButton(), &ContentComponent::connect},
        {&commandBar.getSendButton(), &ContentComponent::sendData},
        {&commandBar.getLoadButton(), &ContentComponent::loadFile},
        {&commandBar.getSaveButton(), &ContentComponent::saveFile},
    };
    for (const auto& [button, command] : commands)
        button->onClick = [this, command = command] { (this->*command)(); };

    // Tab's way through the editor: the picture's controls (in the picture's own order),
    // the attribute boxes, the command buttons (each part in its own order), the model box.
    juce::Component* const tabOrder[] = {&panel, &attributePanel, &commandBar, &modelBox};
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
    session.isChoosing = [this] { return attributePanel.isListOpen(); };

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

void ContentComponent::resized()
{
    const int h = getHeight();
    modelBox.setBounds(getWidth() - 176, 16, 150, 22);
    attributePanel.setTopLeftPosition(165, h - 95);
    commandBar.setTopLeftPosition(65, h - 33);
    // The free stretch between Firmware Upgrade and Connect, centred on the buttons' row and
    // as tall as the room below the boxes allows: a long status (a port that will not open,
    // with what to do) wraps onto more lines instead of being cut short.
    const auto gap = commandBar.getGapArea() + commandBar.getPosition();
    const int top = std::min(gap.getY(), std::max(attributePanel.getBottom() + 2,
                                                  2 * gap.getCentreY() - h));
    statusLine.setBounds(gap.withTop(top).withBottom(2 * gap.getCentreY() - top));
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
    const int model = korvo::servedIndexOf(state.getPID());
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

    g.setColour(juce::Colour(joystickCircleColour));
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
    // Only a primary click opens the box: a right-click (or Ctrl+click on macOS) opens
    // the window's zoom menu.
    if (korvoLogoArea().contains(point) && event.mods.isLeftButtonDown() &&
        !event.mods.isPopupMenu())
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
    const auto selection = session.getSelection();
    panel.showSelected(selection);
    if (!selection.has_value())
    {
        attributePanel.showNothingSelected();
        return;
    }
    auto& widget = panel.widgetOf(*selection);
    if (takeFocus)
    {
        if (widget.isShowing())
            widget.grabKeyboardFocus();
        attributePanel.fillFor(widget);
    }
}

void ContentComponent::refreshAttributeBoxes()
{
    if (auto* widget = panel.findSelectedControl())
        attributePanel.fillFor(*widget);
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

    modelBox.setSelectedItemIndex(korvo::servedIndexOf(state.getPID()), juce::dontSendNotification);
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
    return dialogs.askGoOnOrGoBack(MessageKind::warning, unkeptChangesTitle, unkeptChangesText,
                                   quitAnywayText, goBackText);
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

void ContentComponent::chooseModel()
{
    const int k = modelBox.getSelectedId();
    if (k < 1)
        return;
    // The model is the hardware's, not the mapping's: no step to undo.
    showKeyboardPicture(k - 1);
    state.setPID(korvo::servedPidAt(k - 1));
}

void ContentComponent::chooseControlMode()
{
    if (controlModeBox.getSelectedItemIndex() < 0)
        return;
    session.recordChange([this] { state.setControlMode(controlModeBox.getSelectedMode()); });
    refreshAttributeBoxes();
}

void ContentComponent::chooseAttribute(MapComboBox& box)
{
    auto* widget = panel.findSelectedControl();
    if (widget == nullptr)
        return;
    session.recordChange([&] { attributePanel.writeChoice(box, *widget); });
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
