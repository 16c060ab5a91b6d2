/*
 * Ties the settings to the object's lifetime; `settings` must stay declared before `zoomPercent`,
 * whose initialiser reads from it.
 */
#include "device/EditorDeviceState.h"

EditorDeviceState::EditorDeviceState() : zoomPercent(settings.readZoomPercent()) {}

EditorDeviceState::~EditorDeviceState()
{
    store();
}
