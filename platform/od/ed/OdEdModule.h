#pragma once
// Registration of the editor framework's runtime classes. Needs the runtime class system
// (odInitialize); idempotent.

void odedInitialize();
void odedUninitialize();
