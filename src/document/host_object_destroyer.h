#pragma once
// The one body behind vhDestroyDocument, vhSimpleDocument_Destroy and vhSimpleView_Destroy: the
// host may pass any of its handles to any of them, so the object is found in the engine's
// registries and deleted as what it is; a pointer the engine does not know is left alone.

void destroyHostObject(void* object);
