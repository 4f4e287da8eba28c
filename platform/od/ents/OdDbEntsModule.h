#pragma once
// Registration of the plain entities' runtime classes. A built-in module loaded by odInitialize
// does it; odEntsInitialize is there for code that starts the layer on its own. Idempotent.

void odEntsInitialize();
void odEntsUninitialize();
