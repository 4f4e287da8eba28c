#pragma once
// The plan view the input benchmarks draw into: an off-screen surface of the size, the active
// viewport record over the width of drawing about the target, the view resized to the surface
// and made the edit view.

#include <iterator>

#include "document/vh_doc_base.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_view.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

inline vhViewHandle showBenchPlan(VhDocBase* doc, int width, int height, double drawingWidth,
                                  const OdGePoint3d& target, HWND& window) {
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  OdDbViewportTableRecordPtr vp =
      OdDbViewportTableRecord::cast(doc->database()->activeViewportId().openObject(OdDb::kForWrite));
  vp->setWidth(drawingWidth);
  vp->setHeight(drawingWidth * height / double(width));
  vp->setCenterPoint(OdGePoint2d(0, 0));
  vp->setTarget(target);
  vp->setViewDirection(OdGeVector3d(0, 0, 1));
  vp.release();
  window = vhwinCreateSurface(width, height, nullptr, nullptr);
  vhViewData data{};
  data.hwnd = window;
  data.hdc = GetDC(window);
  OdString(u"[VhMainWindow]").copyTo(data.name, std::size(data.name));
  vhViewHandle view = vhAddView(doc, data, 0, buffer);
  const vhRect whole{0, 0, width, height};
  vhViewResize(view, &whole);
  vhSetEditView(view);
  return view;
}
