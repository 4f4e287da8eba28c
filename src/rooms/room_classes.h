#pragma once
// Binds the rooms' rows of the engine's class table.
void registerRoomClasses();
