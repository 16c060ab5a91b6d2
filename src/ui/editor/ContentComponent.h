// The editor: the whole content of the main window. It owns the picture of the
// controller, the model box, the attribute panel and the command bar; paints the
// backdrop, the joystick ring and the logos; runs the commands and asks the user
// (connect, load, save, firmware upgrade, About box); runs the choices made in the
// attribute panel as steps of its EditorSession; and shows what the session
// (ports, controller input, selection, undo, status text) reports.
#pragma once

#include "device/DeviceState.h"
#include "device/EditorSession.h"
#include "ui/editor/AttributePanel.h"
#include "ui/editor/CommandBar.h"
#include "ui/editor/ControlModeComboBox.h"
#include "ui/editor/ControllerPicture.h"
#include "ui/editor/LogoButton.h"
#include "ui/editor/MapComboBox.h"
#include "ui/shared/FocusRing.h"
#include "ui/shared/StatusAnnouncer.h"
#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
class FirmwareUpgradeComponent;
}

class ContentComponent : public juce::Component
{
public:
    static constexpr int fixedWidth = 979;
    static constexpr int fixedHeight = 434;
    /** The editor's background, and the backdrop the picture of the controller lies on. */
    static constexpr juce::uint32 backgroundColour = 0xffeeeeee;
    static constexpr juce::uint32 backdropColour = 0xffc8c8c8;
    /** The circle drawn around the joystick on the backdrop. */
    static constexpr juce::uint32 joystickCircleColour = 0xff999999;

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
    /** Screen readers meet every part that is shown, the unavailable ones too. */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    /** Where the maker's logo (a click opens the About box) and the product logo lie. */
    juce::Rectangle<int> korvoLogoArea() const;
    juce::Rectangle<int> productLogoArea() const;

    /** Fills the attribute boxes again for the selected control after the mapping changed. */
    void refreshAttributeBoxes();

    /** The parts, for whoever drives or checks the editor. */
    ControllerPicture& getPanel() { return panel; }
    AttributePanel& getAttributePanel() { return attributePanel; }
    CommandBar& getCommandBar() { return commandBar; }
    MapComboBox& getModelBox() { return modelBox; }
    ControlModeComboBox& getControlModeBox() { return controlModeBox; }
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
    /** Runs the upgrade wizard while the session stands aside. */
    void runFirmwareUpgrade();
    void showAbout();

    /** Shows the session's selection: the widget's toggle state and the boxes. */
    void showSelection(bool takeFocus);
    /** Shows the state an undo or redo brought back. */
    void showRestoredState();
    /** Shows the model being edited in the picture and the model box. */
    void showModel();

    void connect();
    void sendData();
    void loadFile();
    void saveFile();
    /** The user chose a model in the model box. */
    void chooseModel();
    /** The user chose a control mode. */
    void chooseControlMode();
    /** The user chose an entry in one of the attribute boxes: one undoable step. */
    void chooseAttribute(MapComboBox& box);

    DeviceState& state;
    MidiPorts::Backend& ports;
    UserDialogs& dialogs;
    /** The firmware upgrade wizard while it is shown. */
    juce::Component::SafePointer<korvo::FirmwareUpgradeComponent> shownWizard;
    juce::Point<float> lastPointer;
    Artwork korvoLogo;
    Artwork productLogo;
    juce::Label controlModeLabel;
    ControlModeComboBox controlModeBox{state.getCurrentControlMode()};
    MapComboBox modelBox;
    AttributePanel attributePanel{state};
    CommandBar commandBar;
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
