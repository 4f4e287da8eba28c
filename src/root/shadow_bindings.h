#pragma once
// The makers of the dictionary data of the shadows' landscape and the daylight parameters, bound
// into the document's dictionary data.
void bindShadowServices();
