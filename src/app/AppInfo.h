// The program's identity as the window, the About box and the tools show it.
#pragma once

namespace AppInfo
{
inline constexpr const char* name = "Quilla mini Plim";
inline constexpr const char* versionNumber = "1.03";
inline constexpr const char* version = "V1.03";
inline constexpr const char* build = "39";
inline constexpr int editorWidth = 979;
inline constexpr int editorHeight = 434;
} // namespace AppInfo
