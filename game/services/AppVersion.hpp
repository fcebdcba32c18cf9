#pragma once
// The program's version, compared with an update manifest's.
inline constexpr const char* kAppVersion = "0.9.0";
