#pragma once
// The building elements' rows of the class table. Called by the composition root.

// Binds the rows of the element classes (the face set, the level, the selectable base, the wall,
// the thermal bridge, the grip data) to their classes; harmless when done already.
void registerElementClasses();
