#pragma once
// Start of the DXF layer: installs its writer in the database, so that writeFile with the DXF
// save type writes through it. Runs by itself when the layer is linked whole (the engine
// library); odDxfInitialize is there for code that links the layer on its own. Idempotent.

void odDxfInitialize();
