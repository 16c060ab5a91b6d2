#include "device/EditorDeviceState.h"

EditorDeviceState::~EditorDeviceState()
{
    settings.storeModes(state.getModes());
}
