#pragma once
// The building elements' rows of the class table. Called by the composition root.

// Binds the level entity's row to its class; harmless when done already.
void registerElementClasses();

// Binds the architecture settings' row to its class; harmless when done already.
void registerStructureClasses();
