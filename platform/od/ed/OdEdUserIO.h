#pragma once
// OdEdUserIO: values a command asks the user for: numbers, points, angles, distances, colours and
// file paths, with the last accepted point and the trackers of plain point input. Each request
// returns its value or ends by an input exception (OdEdCancel and its children, OdEdKeyword).

#include <memory>

#include "od/base/OdCmColorBase.h"
#include "od/ed/OdEdBaseUserIO.h"
#include "od/ge/OdGePoint3d.h"

class OdEdPointTracker;
class OdEdPointDefTracker;
class OdEdRealTracker;
class OdGsModel;
using OdEdPointDefTrackerPtr = OdSmartPtr<OdEdPointDefTracker>;
using OdSharedPtrCmColorBase = std::shared_ptr<OdCmColorBase>;

class OdEdUserIO : public OdEdBaseUserIO {
public:
  ODRX_DECLARE_MEMBERS(OdEdUserIO);

  virtual int getInt(const OdString& prompt, int options = 0, int defVal = 0,
                     const OdString& keywords = OdString()) = 0;
  virtual double getReal(const OdString& prompt, int options = 0, double defVal = 0.0,
                         const OdString& keywords = OdString()) = 0;
  virtual OdGePoint3d getPoint(const OdString& prompt, int options = 0, const OdGePoint3d* pDefVal = nullptr,
                               const OdString& keywords = OdString(), OdEdPointTracker* pTracker = nullptr) = 0;
  // Radians.
  virtual double getAngle(const OdString& prompt, int options = 0, double defVal = 0.0,
                          const OdString& keywords = OdString()) = 0;
  virtual double getDist(const OdString& prompt, int options = 0, double defVal = 0.0,
                         const OdString& keywords = OdString(), OdEdRealTracker* pTracker = nullptr) = 0;
  virtual OdSharedPtrCmColorBase getColor(const OdString& prompt, int options = 0,
                                          const OdCmColorBase* pDefVal = nullptr,
                                          const OdString& keywords = OdString()) = 0;
  // The textual path input: one getString with the file name as default. Contexts that can show
  // a file dialog override it and fall back to this one.
  virtual OdString getFilePath(const OdString& prompt, int options = 0, const OdString& dialogCaption = OdString(),
                               const OdString& defExt = OdString(), const OdString& fileName = OdString(),
                               const OdString& filter = OdString(), const OdString& keywords = OdString(),
                               OdEdInputTracker* pTracker = nullptr);

  virtual OdGePoint3d lastPoint() const = 0;
  virtual void setLastPoint(const OdGePoint3d& point) = 0;
  // The trackers plain point input draws: a line from base and a rectangle with a corner at base.
  virtual OdEdPointDefTrackerPtr createRubberBand(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const = 0;
  virtual OdEdPointDefTrackerPtr createRectFrame(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const = 0;
};
