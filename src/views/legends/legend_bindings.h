#pragma once
// Binds the legends of the views: their three entity classes, and the hooks through which the
// elements, rooms and roofs below draw, export and follow their labels.

void bindLegends();
