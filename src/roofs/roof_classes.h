#pragma once
// The roofs' rows of the engine's class table.

void registerRoofClasses();
