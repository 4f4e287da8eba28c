#pragma once
// Binds the building data export to vhGetBuildingData.
void bindBuildingDataServices();
