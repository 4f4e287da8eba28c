#pragma once
// A dimension: definition points (in the derived classes) on the plane of its normal at its
// elevation, a dimension style, the style's variables that it overrides (its own values), a
// text override, and the entities it generates from them (its block: extension lines, the
// dimension line or arc, arrows, the text and its background). The dimension owns those
// entities, so it needs no database; a resident dimension whose points or style changed
// rebuilds them before it draws, measures its extents or is written.

#include <mutex>
#include <vector>

#include "od/db/OdDbDimVars.h"
#include "od/db/OdDbEntity.h"

class OdDbDimStyleTableRecord;
class OdDbDimBlockBuilder;

// The definition points projected onto the dimension's plane, in its OCS, and the way back.
struct OdDbDimFrame {
  OdGeMatrix3d toWorld;
  std::vector<OdGePoint3d> points;  // OCS, z = elevation, in the order of definitionPoints
  bool finite = true;
  OdGeVector3d normal;
  double elevation = 0.0;
};

class OdDbDimension : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbDimension);

  OdDbObjectId dimensionStyle() const;
  void setDimensionStyle(const OdDbObjectId& styleId);
  // Copies every variable of the style record into the dimension's own values; nothing for an
  // id that does not open as a dimension style.
  void setDimstyleData(const OdDbObjectId& styleId);
  void setDimstyleData(const OdDbDimStyleTableRecord* pRecord);
  // Writes the variables in effect (own values over the style's) into the record.
  void getDimstyleData(OdDbDimStyleTableRecord* pRecord) const;
  // The variables in effect, and the own values with the mask of those that are set.
  OdDbDimVars effectiveDimVars() const;
  const OdDbDimVars& ownDimVars() const;
  OdUInt32 ownDimVarsMask() const;
  // Sets the variables of mask as own values, from vars.
  void setOwnDimVars(const OdDbDimVars& vars, OdUInt32 mask);

  // Each variable: the dimension's own value, else its style's.
  OdDbObjectId dimtxsty() const;
  void setDimtxsty(const OdDbObjectId& v);
  double dimscale() const;
  void setDimscale(double v);
  double dimtxt() const;
  void setDimtxt(double v);
  bool dimsd1() const;
  void setDimsd1(bool v);
  bool dimsd2() const;
  void setDimsd2(bool v);
  bool dimtih() const;
  void setDimtih(bool v);
  int dimtad() const;
  void setDimtad(int v);
  int dimdec() const;
  void setDimdec(int v);
  OdString dimpost() const;
  void setDimpost(const OdString& v);
  double dimlfac() const;
  void setDimlfac(double v);
  OdCmColor dimclrt() const;
  void setDimclrt(const OdCmColor& v);
  OdCmColor dimclrd() const;
  void setDimclrd(const OdCmColor& v);
  OdCmColor dimclre() const;
  void setDimclre(const OdCmColor& v);
  int dimtfill() const;
  void setDimtfill(int v);
  OdCmColor dimtfillclr() const;
  void setDimtfillclr(const OdCmColor& v);
  double dimasz() const;
  void setDimasz(double v);
  OdDbObjectId dimblk() const;
  void setDimblk(const OdDbObjectId& v);
  double dimexo() const;
  void setDimexo(double v);
  double dimexe() const;
  void setDimexe(double v);
  double dimgap() const;
  void setDimgap(double v);
  int dimadec() const;
  void setDimadec(int v);

  // The dimension lies in the plane of its normal at this elevation (its OCS z); definition
  // points are projected onto that plane.
  double elevation() const;
  void setElevation(double elevation);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  // "" shows the measurement, a "<>" in the text is replaced by it, any other text stands.
  OdString dimensionText() const;
  void setDimensionText(const OdString& text);
  // The measured length or angle (radians), 0 for degenerate input.
  double measurement() const;
  // The text as drawn, override applied.
  OdString formattedText() const;
  // The middle of the text as last generated.
  OdGePoint3d textPosition() const;

  // Rebuilds the generated entities when something changed, or always with forceUpdate.
  void recomputeDimBlock(bool forceUpdate = true);
  // The generated entities, rebuilt first when needed. They belong to the dimension.
  std::vector<OdDbEntityPtr> dimBlockEntities() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdDbDimension();

  // What a dimension kind supplies: its measurement and its entities from points projected
  // onto the plane (in OCS coordinates, z the elevation) with the variables in effect.
  virtual double subMeasurement(const OdDbDimFrame& frame) const = 0;
  virtual OdString subFormatMeasurement(double measured, const OdDbDimVars& vars) const = 0;
  virtual void subBuildBlock(const OdDbDimFrame& frame, OdDbDimBlockBuilder& builder) const = 0;
  // The definition points in world coordinates, for transforms and filing.
  virtual std::vector<OdGePoint3d*> definitionPoints() = 0;
  std::vector<const OdGePoint3d*> definitionPoints() const;

  // Marks the block as to be rebuilt; setters of the derived classes call it.
  void invalidateBlock();
  // The shown text of a measured value, for the kinds' blocks.
  OdString blockText(double measured, const OdDbDimVars& vars) const { return textFor(measured, vars); }

  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;

private:
  template <class T>
  T own(OdUInt32 bit, T OdDbDimVars::*field) const;
  template <class T, class V>
  void setOwn(OdUInt32 bit, T OdDbDimVars::*field, const V& value);
  OdDbDimVars styleVars() const;
  // The text for a measured value with the override applied.
  OdString textFor(double measured, const OdDbDimVars& vars) const;
  OdDbDimFrame frame() const;
  // Rebuilds when forced, when marked, or when the variables in effect changed since.
  void ensureBlock(bool force) const;

  OdDbObjectId m_style;
  OdDbDimVars m_own;
  OdUInt32 m_ownMask = 0;
  double m_elevation = 0.0;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdString m_text;
  OdDb::MeasurementValue m_measurementSystem = OdDb::kEnglish;

  mutable std::mutex m_blockLock;
  mutable std::vector<OdDbEntityPtr> m_block;
  mutable OdDbDimVars m_builtWith;
  mutable bool m_blockValid = false;
  mutable OdGePoint3d m_textPosition{0.0, 0.0, 0.0};
  // Index in m_block of the text background drawn in the drawing's background colour, or -1.
  mutable int m_backgroundIndex = -1;
};


using OdDbDimensionPtr = OdSmartPtr<OdDbDimension>;
