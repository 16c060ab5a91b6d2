#include "device/EditorDeviceState.h"

EditorDeviceState::~EditorDeviceState()
{
    store();
}
