// The application object and its single, fixed-size main window.
#pragma once

#include "app/SingleInstance.h"
#include "base/QuitWake.h"
#include "base/SignalWatch.h"
#include "device/EditorDeviceState.h"
#include "emulator/EmulatedDevices.h"
#include "midi/MidiPorts.h"
#include "ui/shared/UserDialogs.h"
#include "ui/shared/WindowZoom.h"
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
        /** Shows the editor (which the window then owns) under that title, zoomed to
            `zoomPercent` (one of WindowZoom::steps) or as near as the screen allows;
            `zoomChosen` hears every zoom the user chooses, `tellUser` why one is not
            taken. */
        MainWindow(const juce::String& title, std::unique_ptr<juce::Component> editor,
                   int zoomPercent, std::function<void(int)> zoomChosen,
                   std::function<void(const juce::String&)> tellUser);
        ~MainWindow() override;

        bool keyPressed(const juce::KeyPress& key) override;
        void closeButtonPressed() override;
        /** Back from a dialog or another program, the editor's part that had the keyboard
            focus takes it again. */
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
        /** Set while the window deletes the editor, whose focus ring is gone before its
            other parts. */
        bool contentGoing = false;
        void mouseMove(const juce::MouseEvent&) override {}
        /** The desktop's scale times the zoom: the window draws itself, its text and its
            pictures at that scale, and dialogs opened over it follow it. */
        float getDesktopScaleFactor() const override;

        /** Zooms to `percent` (a step), or to the largest scale below it that keeps the
            window on its screen; the window's top-left corner stays where it is as far
            as the screen allows. */
        void zoomTo(int percent);

    private:
        /** The bounds of the window's content, in the desktop's units, for `scale`: at
            its top-left corner `outerTopLeft` (title bar included) and on the screen. */
        juce::Rectangle<int> placeContent(float newScale, juce::Point<int> outerTopLeft) const;
        /** Where the window's content lies, in the desktop's units. */
        juce::Rectangle<int> contentOnDesktop() const;
        /** The title bar and borders the system adds, in the desktop's units: as the
            window's peer knows them, or a generous guess before it does. */
        juce::BorderSize<int> frameSize() const;
        /** Offers the zoom steps on a right-click on the editor's background (see
            WindowZoom::rightClickOpensMenu). */
        void showZoomMenu();

        std::function<void(int)> zoomChosen;
        std::function<void(const juce::String&)> tellUser;
        int chosenPercent = 100;
        /** The zoom the window is drawn at: the chosen one, or less where it must fit. */
        float scale = 1.0f;
        struct ZoomMenuOpener : juce::MouseListener
        {
            explicit ZoomMenuOpener(MainWindow& w) : window(w) {}
            void mouseDown(const juce::MouseEvent& event) override
            {
                if (event.mods.isPopupMenu() && event.eventComponent != nullptr &&
                    WindowZoom::rightClickOpensMenu(*event.eventComponent))
                    window.showZoomMenu();
            }
            MainWindow& window;
        } zoomMenuOpener{*this};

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
