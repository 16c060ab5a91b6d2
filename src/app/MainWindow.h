// The application object and its single, fixed-size main window.
#pragma once

#include "app/SingleInstance.h"
#include "base/QuitWake.h"
#include "base/SignalWatch.h"
#include "device/EditorDeviceState.h"
#include "emulator/EmulatedDevices.h"
#include "midi/MidiPorts.h"
#include "ui/shared/UserDialogs.h"
#include "ui/shared/XEventQueueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ContentComponent;

class MainApp : public juce::JUCEApplication, private juce::Timer
{
public:
    MainApp() = default;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    class MainWindow : public juce::DocumentWindow
    {
    public:
        /** Shows the editor (which the window then owns) under that title. */
        MainWindow(const juce::String& title, std::unique_ptr<juce::Component> editor);
        ~MainWindow() override;

        bool keyPressed(const juce::KeyPress& key) override;
        void closeButtonPressed() override;
        /** Back from a dialog or another program, the editor's part that had the keyboard
            focus takes it again. */
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
        void mouseMove(const juce::MouseEvent&) override {}

    private:
        /** Clicks and keys that reach the program while it paints are handled, not kept
            waiting for the next event. Its dialogs share the connection, so it covers them. */
        XEventQueueWatch inputWatch{*this};
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
    };

    /** The end of the run asked from outside (Ctrl-C, SIGTERM, SIGHUP, the session ending),
        on the message thread: while the wizard uploads, the upload goes on to its end and
        the program quits then, once the wizard has closed (and sent its closing reset);
        otherwise it quits at once, without questions. True when it quits at once. */
    bool endRunFromOutside();

private:
    /** False when the program cannot start (the reason went to stderr). */
    bool initializeApplication();
    /** The editor in the main window, if there is one. */
    ContentComponent* findEditor() const;
    /** While a quit waits for the upload: quits once it has ended. */
    void timerCallback() override;

    /** Hands Ctrl-C, SIGTERM and SIGHUP to the message thread, to endRunFromOutside(). */
    /** Every quit while the program runs goes through it (see QuitWake). */
    QuitWake quitWake;
    std::unique_ptr<SignalWatch> signals;
    std::unique_ptr<SingleInstance> instance;
    /** What PLIM_MIDI=virtual puts behind the ports; outlives them. */
    EmulatedDevices::FromEnvironment virtualDevices;
    /** What the editor works with, owned for the whole run and handed to it; the
        device state writes the settings file when it goes at shut-down. */
    std::shared_ptr<MidiPorts::Backend> ports;
    std::unique_ptr<UserDialogs> dialogs;
    std::unique_ptr<EditorDeviceState> deviceState;
    std::unique_ptr<MainWindow> mainWindow;
    /** True while the user is asked whether to quit with unsaved changes. */
    bool askingToQuit = false;
    /** True once the end of the run was asked for during an upload. */
    bool quitWhenUploadEnds = false;
};
