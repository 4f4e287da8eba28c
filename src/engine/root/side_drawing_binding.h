#pragma once
// Binds the 3D side drawing of the views to its export (vhPrepare3Dview).

void bindSideDrawing();
