// The editor: the whole content of the main window. It owns the picture of the
// controller, the model box, the four attribute boxes with their labels and the
// command buttons; paints the backdrop, the joystick ring and the logos; asks the
// user (connect, load, save, firmware upgrade, About box); does the attribute
// editing: filling the boxes for the selected control and writing the user's
// choices into the mapping; and shows what its EditorSession
// (ports, controller input, selection, undo, status text) reports.
#pragma once

#include "device/DeviceState.h"
#include "device/EditorSession.h"
#include "ui/editor/ControlModeComboBox.h"
#include "ui/editor/ControllerPicture.h"
#include "ui/editor/LogoButton.h"
#include "ui/editor/MapComboBox.h"
#include "ui/shared/CommandButton.h"
#include "ui/shared/StatusAnnouncer.h"
#include "ui/shared/FocusRing.h"
#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
class FirmwareUpgradeComponent;
}

class ContentComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener
{
public:
    static constexpr int fixedWidth = 979;
    static constexpr int fixedHeight = 434;
    /** The editor's background, and the backdrop the picture of the controller lies on. */
    static constexpr juce::uint32 backgroundColour = 0xffeeeeee;
    static constexpr juce::uint32 backdropColour = 0xffc8c8c8;

    /** The editor works on this state over these ports and asks the user through
        these dialogs; all three must outlive it. */
    ContentComponent(DeviceState& state, MidiPorts::Backend& ports, UserDialogs& dialogs,
                     EditorSession::Options options = {});
    ~ContentComponent() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    /** Screen readers meet every part that is shown, the unavailable ones too. */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    /** Where the maker's logo (a click opens the About box) and the product logo lie. */
    juce::Rectangle<int> korvoLogoArea() const;
    juce::Rectangle<int> productLogoArea() const;

    /** Attribute editing. */
    /** The selected control: the first panel widget whose toggle state is on. */
    MappableButton* findSelectedControl();
    void clearToggleStates();
    /** Labels, shows or hides, enables and fills the four boxes for the widget's
        control, each with the entry the mapping holds selected. */
    void fillAttributeBoxes(MappableButton& widget);
    /** Fills the boxes again for the selected control after the mapping changed. */
    void refreshAttributeBoxes();

    /** The parts, for whoever drives or checks the editor. */
    ControllerPicture& getPanel() { return panel; }
    MapComboBox& getModelBox() { return modelBox; }
    ControlModeComboBox& getControlModeBox() { return controlModeBox; }
    MapComboBox& getMsgTypeBox() { return msgTypeBox; }
    MapComboBox& getChannelBox() { return channelBox; }
    MapComboBox& getValueBox() { return valueBox; }
    MapComboBox& getTriggerBox() { return triggerBox; }
    juce::Label& getMsgTypeLabel() { return msgTypeLabel; }
    juce::Label& getChannelLabel() { return channelLabel; }
    juce::Label& getValueLabel() { return valueLabel; }
    juce::Label& getTriggerLabel() { return triggerLabel; }
    CommandButton& getSaveButton() { return saveButton; }
    CommandButton& getLoadButton() { return loadButton; }
    CommandButton& getSendButton() { return sendButton; }
    CommandButton& getFirmwareButton() { return firmwareButton; }
    CommandButton& getConnectButton() { return connectButton; }
    bool isAboutBubbleShown() const { return hoverOverLogo; }
    /** The line under the picture that says what the editor is talking to. */
    juce::Label& getStatusLine() { return statusLine; }
    /** The session the editor shows. */
    EditorSession& getSession() { return session; }
    /** The ring around the part that has the keyboard focus. */
    FocusRing& getFocusRing() { return focusRing; }

    /** Before the program quits at the user's request (Escape, the close button, the
        quit command): when the mapping has changes that were neither sent nor saved
        (or loaded) since, asks whether to quit anyway. True when the program may quit. */
    bool confirmQuit();
    /** While the firmware upgrade wizard uploads: tells the user the program cannot quit
        yet and returns true (a product left half-written has no firmware). Every quit
        request asks this before anything else. */
    bool refuseToQuitWhileUploading() const;
    /** Whether a quit must wait for the firmware upgrade wizard: it uploads an image, or
        waits for a product it asked into upgrade mode. */
    bool isFirmwareWizardBusy() const;
    /** For a quit from outside (a signal, the session ending) while the firmware upgrade
        wizard is open and not busy: it ends its download and sends a product it asked into
        upgrade mode back (see FirmwareUpgradeComponent::settleBeforeQuit()). Returns what
        the user must still do, or an empty string. */
    juce::String settleFirmwareWizardBeforeQuit();
    static constexpr const char* unkeptChangesTitle = "Unsaved Changes";
    static constexpr const char* unkeptChangesText =
        "The mapping has changes that were not sent with Send Data or saved with Save File. "
        "Quitting now loses them.";
    static constexpr const char* quitAnywayText = "Quit Anyway";
    static constexpr const char* goBackText = "Go Back";

private:
    /** Shows the 3-octave keyboard for index 0, the 4-octave one for index 1. */
    void showKeyboardPicture(int index);
    void paintLogos(juce::Graphics& g);
    void layOutBoxes();
    void layOutCommandButtons();
    /** Runs the upgrade wizard while the session stands aside. */
    void runFirmwareUpgrade();
    void showAbout();

    /** Shows the session's selection: the widget's toggle state and the boxes. */
    void showSelection(bool takeFocus);
    /** True while one of the four attribute boxes shows its list. */
    bool isAttributeListOpen() const;
    /** Shows the state an undo or redo brought back. */
    void showRestoredState();
    /** Shows the model being edited in the picture and the model box. */
    void showModel();

    void connect();
    void sendData();
    void loadFile();
    void saveFile();
    /** Labels, shows or hides and enables the four boxes for the widget's control,
        and fills the given one. */
    void fillAttributeBox(MapComboBox& box, MappableButton& widget);
    /** Writes the choice made in one of the four boxes into the mapping, for the
        widget's control. */
    void writeChoice(juce::ComboBox& box, MappableButton& widget);
    void setLabelText(juce::Label& label, MapComboBox& box, const juce::String& text);
    juce::Label& labelOf(const MapComboBox& box);

    /** One row per box and class of control: label, visibility, items, the entry
        to select and what a choice writes (AttributeEditing.cpp). */
    struct AttributeRow;
    static const AttributeRow attributeRows[];

    DeviceState& state;
    MidiPorts::Backend& ports;
    UserDialogs& dialogs;
    /** The firmware upgrade wizard while it is shown. */
    juce::Component::SafePointer<korvo::FirmwareUpgradeComponent> shownWizard;
    juce::Point<float> lastPointer;
    Artwork korvoLogo;
    Artwork productLogo;
    juce::Label controlModeLabel;
    juce::Label msgTypeLabel;
    juce::Label channelLabel;
    juce::Label valueLabel;
    juce::Label triggerLabel;
    ControlModeComboBox controlModeBox{state.getCurrentControlMode()};
    MapComboBox modelBox;
    MapComboBox msgTypeBox;
    MapComboBox channelBox;
    MapComboBox valueBox;
    MapComboBox triggerBox;
    CommandButton saveButton;
    CommandButton loadButton;
    CommandButton sendButton;
    CommandButton firmwareButton;
    CommandButton connectButton;
    ControllerPicture panel;
    LogoButton aboutLogo{"About Quilla mini Plim"};
    bool hoverOverLogo = false;

    juce::Label statusLine;
    /** Tells screen readers what the status line says once it has settled. */
    StatusAnnouncer statusAnnouncer{dialogs};
    EditorSession session;
    /** On the background, the backdrop and beside the labels' black text. */
    FocusRing focusRing{
        *this,
        {juce::Colour(backgroundColour), juce::Colour(backdropColour), juce::Colours::black}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ContentComponent)
};
