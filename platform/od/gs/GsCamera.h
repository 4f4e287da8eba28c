#pragma once
// The camera of a view and the matrices that follow from it and from the view's pixel
// rectangle; a plain value so that its maths can be tested alone.

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gs/OdGsDCRect.h"

// Lens length (mm) whose field of view matches a 35 mm camera's standard lens.
inline constexpr double kGsDefaultLensLength = 50.0;
// Factor by which zoom extents enlarges the box it frames, so nothing touches the border.
inline constexpr double kGsZoomExtentsFactor = 1.02;

class GsCamera {
public:
  GsCamera();

  // False (camera unchanged) for non-finite input, a field side <= 0 or a target on the
  // position. The up vector is made orthogonal to the direction; an up vector along the
  // direction is replaced by one perpendicular to it.
  bool set(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up, double fieldWidth,
           double fieldHeight, bool perspective);

  const OdGePoint3d& position() const { return m_position; }
  const OdGePoint3d& target() const { return m_target; }
  const OdGeVector3d& upVector() const { return m_up; }
  OdGeVector3d direction() const { return (m_position - m_target).normal(); }  // towards the camera
  double fieldWidth() const { return m_fieldWidth; }
  double fieldHeight() const { return m_fieldHeight; }
  bool isPerspective() const { return m_perspective; }
  double lensLength() const { return m_lensLength; }
  bool setLensLength(double lens);

  // Pixel rectangle the view covers (device pixels, y down).
  void setDeviceRect(const OdGsDCRect& rect) { m_rect = rect; }
  const OdGsDCRect& deviceRect() const { return m_rect; }

  bool zoom(double factor);
  void dolly(const OdGeVector3d& eyeVector);
  void orbit(double xOrbit, double yOrbit);
  // Frames the box, enlarged by kGsZoomExtentsFactor, keeping the direction and up vector.
  bool zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt);

  OdGeMatrix3d viewingMatrix() const;     // world -> eye
  OdGeMatrix3d projectionMatrix() const;  // eye -> normalised 0..1
  OdGeMatrix3d screenMatrix() const;      // normalised -> device pixels
  OdGeMatrix3d worldToDeviceMatrix() const;
  // The field widened in one direction so that its aspect matches the pixel rectangle's.
  void effectiveField(double& width, double& height) const;
  // Device pixels per drawing unit on the target plane.
  double pixelsPerUnit() const;

private:
  OdGePoint3d m_position;
  OdGePoint3d m_target;
  OdGeVector3d m_up;
  double m_fieldWidth = 1.0;
  double m_fieldHeight = 1.0;
  bool m_perspective = false;
  double m_lensLength = kGsDefaultLensLength;
  OdGsDCRect m_rect;
};
