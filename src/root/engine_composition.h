#pragma once
// The composition root: the one place that knows every subsystem of the engine. Each subsystem
// binds its rows of the class table (bindArchitectureClass) and hands its commands to the
// engine's command set (EngineCommandSet::provide) from its own register function; this calls
// them, one line per subsystem, in the order of the class table. The start-up then registers the
// bound classes in table order and the shut-down removes them in the table's removal order.

// Binds every subsystem; harmless when done already. The library's start-up calls it before the
// engine starts; tests that start the engine themselves call it first too.
void composeEngine();
