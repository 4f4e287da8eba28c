#pragma once
// Registration of the database layer's runtime classes. odInitialize does it (the layer is a
// built-in module loaded at start-up); odDbInitialize is there for code that starts the layer
// on its own. Both are idempotent.

void odDbInitialize();
void odDbUninitialize();
