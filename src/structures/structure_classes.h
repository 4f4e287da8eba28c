#pragma once
// The thermal structures' row of the class table. Called by the composition root.

// Binds the architecture settings' row to its class; harmless when done already.
void registerStructureClasses();
