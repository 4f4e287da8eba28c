#pragma once
// Binds the legends of the views: their three entity classes and the elements' label hooks.

void bindLegends();
