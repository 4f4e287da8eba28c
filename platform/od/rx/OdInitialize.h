#pragma once
// Start and end of the platform. odInitialize installs the system services, registers the
// platform's own runtime classes and loads the modules registered to load at start-up;
// odUninitialize unloads every module, removes every runtime class still registered and forgets
// the services. Neither is counted: a second odInitialize while the platform is up only replaces
// the services, and odUninitialize of a platform that is down does nothing.

class OdRxSystemServices;

// Throws OdError eInvalidInput for null services, and the error of a start-up module that fails
// to load (the platform is then left uninitialised, as before the call).
void odInitialize(OdRxSystemServices* pSystemServices);
void odUninitialize();
// Frees the platform's static data when the library is unloaded: uninitialises a platform that
// is still up. Safe to call more than once.
void odCleanUpStaticData();
// True between odInitialize and odUninitialize.
bool odIsInitialized();
