#pragma once
// The engine services' own rows of the class table: the command result, the CAD settings and
// the three command parameter objects. The composition root calls this with every other
// subsystem's register function; the start-up then brings the bound rows up in table order.

// Binds the engine's rows to their classes; harmless when they are bound already.
void registerEngineClasses();
