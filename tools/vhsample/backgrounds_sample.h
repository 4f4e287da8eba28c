// The storey backgrounds sample: four storeys over a drawing reference, a scanned plan, a map whose
// picture has not arrived and a reference whose file is gone, written as OUT with the drawing
// ("plan & site.dxf") and the scan ("scan.png") beside it.
#pragma once

#include <string>

namespace vhsample {

// 0 when written; 1 with the reason on stderr.
int writeBackgroundsSample(const std::string& out);

}  // namespace vhsample
