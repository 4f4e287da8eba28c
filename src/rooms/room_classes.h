#pragma once
// Binds the rooms' rows of the engine's class table (the room, the room group, the zone) and
// hands the element services the rooms' answers to the room facts.
void registerRoomClasses();
