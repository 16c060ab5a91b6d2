#include "app/MainWindow.h"

#include "app/SessionEnd.h"
#include "app/StartUp.h"
#include "base/ProgramInfo.h"
#include "ui/editor/ContentComponent.h"
#include "ui/upgrader/FirmwareUpgrade.h"

#include <iostream>

const juce::String MainApp::getApplicationName()
{
    return AppInfo::name;
}

const juce::String MainApp::getApplicationVersion()
{
    return AppInfo::version;
}

bool MainApp::moreThanOneInstanceAllowed()
{
    // The program keeps itself to one instance (SingleInstance), because JUCE's
    // own check cannot bring the running window to the front on every system.
    return true;
}

void MainApp::initialise(const juce::String& commandLine)
{
    signals = std::make_unique<SignalWatch>(
        [](SignalWatch::Signal signal)
        {
            // Nothing reads what the editor writes to its output: it goes on all the same.
            if (signal == SignalWatch::Signal::brokenPipe)
                return;
            juce::MessageManager::callAsync(
                []
                {
                    if (auto* app = dynamic_cast<MainApp*>(juce::JUCEApplicationBase::getInstance()))
                        app->endRunFromOutside();
                });
        });

    instance = std::make_unique<SingleInstance>(getApplicationName(), commandLine,
                                                [this](const juce::String& cl)
                                                { anotherInstanceStarted(cl); });
    for (const auto& note : instance->getNotes())
        std::cerr << getApplicationName() << ": " << note << std::endl;
    if (instance->forwardedToRunningInstance())
    {
        quit();
        return;
    }

    if (!initializeApplication())
    {
        setApplicationReturnValue(1);
        quit();
        return;
    }
    mainWindow = std::make_unique<MainWindow>(
        getApplicationName() + " " + getApplicationVersion(),
        StartUp::createEditor(deviceState->getState(), *ports, *dialogs));
    SessionEnd::answerWith(
        *mainWindow, [this] { return endRunFromOutside(); },
        [this]
        {
            if (deviceState != nullptr)
                deviceState->store();
        },
        juce::String(korvo::FirmwareUpgrade::uploadRunningText).replaceCharacter('\n', ' '));
}

bool MainApp::initializeApplication()
{
    if (auto opened = StartUp::openMidiPorts(virtualDevices, ports); opened.failed())
    {
        std::cerr << getApplicationName() << ": " << opened.getErrorMessage() << std::endl;
        return false;
    }
    dialogs = UserDialogs::makeJuceDialogs();
    deviceState = std::make_unique<EditorDeviceState>();
    return true;
}

void MainApp::shutdown()
{
    // No signal reaches the program once it is on its way out.
    signals = nullptr;
    stopTimer();
    mainWindow = nullptr;
    // With the window gone, a new start must find no running instance: the lock goes
    // before the settings file is written.
    instance = nullptr;
    deviceState = nullptr;
    dialogs = nullptr;
    ports = nullptr;
}

void MainApp::anotherInstanceStarted(const juce::String&)
{
    if (mainWindow != nullptr)
    {
        mainWindow->setMinimised(false);
        mainWindow->toFront(true);
    }
}

ContentComponent* MainApp::findEditor() const
{
    return mainWindow != nullptr
               ? dynamic_cast<ContentComponent*>(mainWindow->getContentComponent())
               : nullptr;
}

bool MainApp::endRunFromOutside()
{
    auto* editor = findEditor();
    if (editor != nullptr && editor->isFirmwareWizardBusy())
    {
        if (!quitWhenUploadEnds)
        {
            quitWhenUploadEnds = true;
            std::cerr << getApplicationName()
                      << ": the firmware upload goes on to its end; the editor quits then"
                      << std::endl;
            startTimer(100);
        }
        return false;
    }
    // A product the wizard asked into upgrade mode restarts in it whether the editor stays
    // or not: it is waited for and sent back first, as closing the wizard does.
    if (editor != nullptr)
        if (const auto advice = editor->settleFirmwareWizardBeforeQuit(); advice.isNotEmpty())
            std::cerr << getApplicationName() << ": " << advice << std::endl;
    quitWake.quit();
    return true;
}

void MainApp::timerCallback()
{
    if (auto* editor = findEditor(); editor != nullptr && editor->isFirmwareWizardBusy())
        return;
    stopTimer();
    quitWake.quit();
}

void MainApp::systemRequestedQuit()
{
    auto* editor = findEditor();
    // Quitting in the middle of a firmware upload would leave the product half-written.
    if (editor != nullptr && editor->refuseToQuitWhileUploading())
        return;
    // Escape, the close button and the quit command come here; a quit from outside
    // (Ctrl-C, SIGTERM, the session ending) goes to endRunFromOutside().
    if (askingToQuit)
        return;
    if (editor != nullptr)
    {
        const juce::ScopedValueSetter<bool> asking(askingToQuit, true);
        if (!editor->confirmQuit())
            return;
    }
    quitWake.quit();
}

MainApp::MainWindow::MainWindow(const juce::String& title, std::unique_ptr<juce::Component> editor)
    : juce::DocumentWindow(title, juce::Colour(0xffeeeeee),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                           false)
{
    // The title bar and resizing are settled before the window is on the desktop: changed
    // on a window that is there, each makes the system window anew.
    setUsingNativeTitleBar(true);
    setResizable(false, false);
    setContentOwned(editor.release(), true);
    centreWithSize(getWidth(), getHeight());
    // The window hands the keyboard focus on to the editor, whenever the system gives it
    // the focus too: the editor's first control takes it, so the keys work from the start.
    setWantsKeyboardFocus(false);
    addToDesktop();
    setVisible(true);
    grabKeyboardFocus();
}

MainApp::MainWindow::~MainWindow()
{
#if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu(nullptr);
#endif
    clearContentComponent();
}

bool MainApp::MainWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

std::unique_ptr<juce::ComponentTraverser> MainApp::MainWindow::createKeyboardFocusTraverser()
{
    if (auto* editor = dynamic_cast<ContentComponent*>(getContentComponent()))
        return editor->getFocusRing().makeWindowTraverser();
    return juce::DocumentWindow::createKeyboardFocusTraverser();
}

void MainApp::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
