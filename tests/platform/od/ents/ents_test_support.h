#pragma once
// Shared pieces of the entity tests: the platform started once, a database of the tests, and a
// world draw that records each primitive an entity draws.

#include <string>
#include <vector>

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/ge/OdGePoint3d.h"
#include "od/gi/OdGiWorldDraw.h"

OdDbDatabasePtr newEntsTestDatabase();
// Appends the entity to model space of db; its id.
OdDbObjectId appendToModelSpace(OdDbDatabase* db, OdDbEntity* pEntity);

// One recorded primitive: its kind ("polyline", "circle", "arc", "text", "polygon", "shell",
// "image", "draw") and its points in world coordinates (the model transforms applied), with the
// colour and fill the traits held when it was drawn. A nested drawable ("draw") sets its own
// traits for what it draws, and they are restored after it.
struct DrawnPrimitive {
  std::string kind;
  std::vector<OdGePoint3d> points;
  double radius = 0.0;
  double sweep = 0.0;
  OdString text;
  OdCmEntityColor color;
  bool filled = false;
};

class RecordingWorldDraw : public OdGiWorldDraw {
public:
  RecordingWorldDraw();
  ~RecordingWorldDraw() override;
  OdGiGeometry& rawGeometry() const override;
  OdGiWorldGeometry& geometry() const override;
  OdGiSubEntityTraits& subEntityTraits() const override;

  std::vector<DrawnPrimitive> primitives;
  int count(const std::string& kind) const;

private:
  struct Impl;
  Impl* m_impl;
};
