// The editor: the whole content of the main window. It owns the picture of the
// controller, the model box, the four attribute boxes with their labels and the
// command buttons; paints the backdrop, the joystick ring and the logos; carries
// out the commands (connect, send, load, save, firmware upgrade, About box); and
// does the attribute editing: selecting a control, filling the boxes for it and
// writing the user's choices back through the control's widget.
#pragma once

#include "device/ControllerLink.h"
#include "device/DeviceState.h"
#include "device/MappingHistory.h"
#include "midi/MessageThreadInput.h"
#include "midi/PortListWatcher.h"
#include "ui/CommandButton.h"
#include "ui/ControllerPicture.h"
#include "ui/CtModeComboBox.h"
#include "ui/MapComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ContentComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener
{
public:
    static constexpr int fixedWidth = 979;
    static constexpr int fixedHeight = 434;

    /** The editor works on this state and follows the controller on `ports`; both must
        outlive it. */
    ContentComponent(DeviceState& state, MidiPorts::Backend& ports);
    /** The same on the ports of the backend in use. */
    explicit ContentComponent(DeviceState& state);
    ~ContentComponent() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Shows the 3-octave keyboard for index 0, the 4-octave one for index 1. */
    void updPianoImg(int index);
    juce::Rectangle<int> korvoLogoArea() const;
    juce::Rectangle<int> prodLogoArea() const;
    void paintLogos(juce::Graphics& g);
    void updLayoutOfComboBoxes();
    void updLayoutOfCommandBtns();
    void doFirmwareUpgrade();
    void showAboutDlg();

    /** Attribute editing. */
    /** The selected control: the first panel widget whose toggle state is on. */
    MappableButton* findSelectedControl();
    void clearToggleStates();
    /** Relabels, shows, hides and enables the four boxes for the widget's control
        and refills the given box. */
    void updWith(MapComboBox& box, MappableButton& widget);
    void updAttrBoxesWith(MappableButton& widget);
    /** Re-binds the panel to the current map and refreshes the boxes for the
        selected control. */
    void stabilizeControls();

    /** The parts, for whoever drives or checks the editor. */
    ControllerPicture& getPanel() { return panel; }
    MapComboBox& getModelBox() { return modelBox; }
    CtModeComboBox& getCtModeBox() { return ctModeBox; }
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
    const ControllerLink& getLink() const { return link; }
    /** The changes of the mapping made in this editor, for undo and redo. */
    MappingHistory& getHistory() { return history; }

    /** Before the program quits at the user's request (Escape, the close button, the
        quit command): when the mapping has changes that were neither sent nor saved
        (or loaded) since, asks whether to quit anyway. True when the program may quit. */
    bool confirmQuit();
    static constexpr const char* unkeptChangesTitle = "Unsaved Changes";
    static constexpr const char* unkeptChangesText =
        "The mapping has changes that were not sent with Send Data or saved with Save File. "
        "Quitting now loses them.";
    static constexpr const char* quitAnywayText = "Quit Anyway";
    static constexpr const char* goBackText = "Go Back";

    /** How often the port lists are read while the editor is open. */
    static constexpr int portPollMs = 500;
    /** Reads the port lists now and follows what changed (the timer does this). */
    void pollPorts();
    /** A message from the controller: selects the control that sends it, as a click
        would, and shows the message in the status line. While one of the four boxes
        has its list open the message is only shown: the selection stays. */
    void handleControllerMessage(const juce::MidiMessage& message);
    /** The name of the input the editor listens to; empty when none. */
    juce::String getListenedInput() const { return controllerInput.getName(); }

private:
    /** Follows the port lists: takes, loses or gets back the controller port. */
    void followPorts();
    /** Makes the link agree with the remembered port after a command changed it. */
    void syncLink(bool pickedByUser);
    void showStatus(const juce::String& text);
    /** Opens the input of the port in use while it is there, closes it otherwise. */
    void listenToPortInUse();
    /** Selects the widget's control as a click does. */
    void selectControl(MappableButton& widget);
    /** The widget of a control that sends the message; null when none. */
    MappableButton* widgetSending(const juce::MidiMessage& message);
    /** True while one of the four attribute boxes shows its list. */
    bool isAttributeListOpen() const;
    /** Says so in the status line when two controls send the same message. */
    void reportSameMessage();

    /** Runs a change of the mapping as one undoable step. */
    void recordChange(const std::function<void()>& change);
    /** Shows the state an undo or redo brought back; `mark` is the selected control's
        position in the panel (-1: none). */
    void showRestoredState(int mark);
    int selectionMark();

    void connect();
    void sendData();
    void loadFile();
    void saveFile();
    /** Takes the product of the last selected port as the model being edited
        when it is one of the editable models. */
    void adoptModelOfLastSelectedDevice();
    /** Writes the choice made in one of the four boxes through the widget. */
    void writeBack(juce::ComboBox& box, MappableButton& widget);
    void setLabelText(juce::Label& label, MapComboBox& box, const juce::String& text);
    juce::Label& labelOf(const MapComboBox& box);

    /** One row per box and class of control: label, visibility, items, the entry
        to select and what a choice writes (AttributeEditing.cpp). */
    struct AttributeRow;
    static const AttributeRow attributeRows[];

    DeviceState& state;
    MidiPorts::Backend& ports;
    juce::Point<float> lastPointer;
    juce::Image korvoLogo;
    juce::Image prodLogo;
    juce::Image keyboard3;
    juce::Image keyboard4;
    juce::Label ctModeLabel;
    juce::Label msgTypeLabel;
    juce::Label channelLabel;
    juce::Label valueLabel;
    juce::Label triggerLabel;
    CtModeComboBox ctModeBox{state.getCurrentCtMode()};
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
    bool hoverOverLogo = false;

    MappingHistory history{state};
    juce::Label statusLine;
    bool showingSameMessage = false;
    ControllerLink link;
    MessageThreadInput controllerInput;
    PortListWatcher portWatcher;
    struct PortPoll : juce::Timer
    {
        explicit PortPoll(ContentComponent& e) : editor(e) {}
        void timerCallback() override { editor.pollPorts(); }
        ContentComponent& editor;
    } portPoll{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ContentComponent)
};
