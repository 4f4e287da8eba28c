#include "ifc/model/vh_ifc_thermal_package_data.h"

double clsVhIfcThermalPackageData::layerWidth() const {
  if (layers.empty()) return thickness;
  double sum = 0.0;
  for (const auto& layer : layers)
    if (layer) sum += layer->thickness;
  return sum;
}
