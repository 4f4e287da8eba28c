#pragma once
// Stand-ins for the platform modules the engine loads at start-up that this platform has no
// implementation of ("GripPoints", "ExFieldEvaluator", "RasterProcessor"): empty modules, so the
// start-up loads them by name as it always does. A platform layer that provides one of them
// itself keeps its own; these fill only the names nobody registered.

// Registers the stand-ins whose names are still free; safe to call more than once.
void registerBuiltInPlatformModules();
