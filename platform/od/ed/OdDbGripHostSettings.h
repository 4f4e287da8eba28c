#pragma once
// The host's grip settings: grip size in pixels (GRIPSIZE), the entity count above which no
// grips are shown (GRIPOBJLIMIT) and the colour indices of warm, hover and hot grips (GRIPCOLOR,
// GRIPHOVER, GRIPHOT). A host changes them through its application services; the defaults are
// the platform's.

#include "od/base/OdTypes.h"

class OdDbGripHostSettings {
public:
  static constexpr OdInt16 kDefaultGripSize = 5;
  static constexpr OdInt16 kDefaultGripObjLimit = 100;
  static constexpr OdInt16 kDefaultGripColor = 150;  // warm: a blue of the colour index
  static constexpr OdInt16 kDefaultGripHover = 11;   // hover: a light red
  static constexpr OdInt16 kDefaultGripHot = 12;     // hot: red

  // Out-of-range values (size 1..255 pixels, limit 0..32767, colours 1..255) throw eOutOfRange.
  OdInt16 getGRIPSIZE() const { return m_size; }
  void setGRIPSIZE(OdInt16 value);
  OdInt16 getGRIPOBJLIMIT() const { return m_objLimit; }
  void setGRIPOBJLIMIT(OdInt16 value);
  OdInt16 getGRIPCOLOR() const { return m_color; }
  void setGRIPCOLOR(OdInt16 value);
  OdInt16 getGRIPHOVER() const { return m_hover; }
  void setGRIPHOVER(OdInt16 value);
  OdInt16 getGRIPHOT() const { return m_hot; }
  void setGRIPHOT(OdInt16 value);

private:
  OdInt16 m_size = kDefaultGripSize;
  OdInt16 m_objLimit = kDefaultGripObjLimit;
  OdInt16 m_color = kDefaultGripColor;
  OdInt16 m_hover = kDefaultGripHover;
  OdInt16 m_hot = kDefaultGripHot;
};
