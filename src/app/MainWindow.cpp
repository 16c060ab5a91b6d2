#include "app/MainWindow.h"

#include "app/StartUp.h"
#include "base/ProgramInfo.h"
#include "ui/editor/ContentComponent.h"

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
    instance = std::make_unique<SingleInstance>(getApplicationName(), commandLine,
                                                [this](const juce::String& cl)
                                                { anotherInstanceStarted(cl); });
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

void MainApp::systemRequestedQuit()
{
    auto* editor = mainWindow != nullptr
                       ? dynamic_cast<ContentComponent*>(mainWindow->getContentComponent())
                       : nullptr;
    // Quitting in the middle of a firmware upload would leave the product half-written.
    if (editor != nullptr && editor->refuseToQuitWhileUploading())
        return;
    // Escape, the close button and the quit command come here; a quit from outside
    // (SIGINT, the session ending) ends the loop without asking.
    if (askingToQuit)
        return;
    if (editor != nullptr)
    {
        const juce::ScopedValueSetter<bool> asking(askingToQuit, true);
        if (!editor->confirmQuit())
            return;
    }
    quit();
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
    addToDesktop();
    setVisible(true);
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

void MainApp::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
