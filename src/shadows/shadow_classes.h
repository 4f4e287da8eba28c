#pragma once
// Binds the shadow subsystem's rows of the engine's class table: the obstacle entities, the
// settings and the landscape.
void registerShadowClasses();
