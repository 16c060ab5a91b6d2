#include "app/StartUp.h"

#include "app/AppInfo.h"

namespace StartUp
{
void prepareModel() {}

void listMidiPorts() {}

void createDeviceState() {}

void releaseDeviceState() {}

std::unique_ptr<juce::Component> createEditor()
{
    auto editor = std::make_unique<juce::Component>("ContentComponent");
    editor->setSize(AppInfo::editorWidth, AppInfo::editorHeight);
    return editor;
}
} // namespace StartUp
