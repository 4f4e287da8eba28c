#pragma once
// The walls as the region geometry sees them (WallOwnerServices): the planar layer sits below the
// elements and asks through this implementation, installed once for the process.

// Installs the elements' implementation for the process (registerElementClasses calls it).
void installElementWallOwnerServices();
