#pragma once
// Names the engine files into drawings and registers with the platform; drawings written by one
// installation are read by another only when these stay exactly as they are.

// Application name of every class the engine files in drawings.
inline constexpr char16_t kVhArchitectureAppName[] =
    u"ZeZarirazuzedi|Description: Varnholt Architecture module";
// DWG filing and maintenance versions of those classes.
inline constexpr int kVhClassDwgVersion = 33;
inline constexpr int kVhClassMaintVersion = 55;

// The group of the engine's commands in the platform's command stack.
inline constexpr char16_t kVhCommandGroup[] = u"ZeZarirazuzedi Commands";
