#pragma once
// Standard roofs on the level model's storey, and what the tests measure of their slopes: plan
// and top areas and the volume under them, each relative to a point of the slope's own.

#include <vector>

#include "level_model_fixture.h"
#include "roofs/vh_roof_standard_obj.h"

class RoofFixture : public LevelModel {
protected:
  void SetUp() override;
  void TearDown() override;
  // A roof of the storey over the footprint, one record per edge (pitch 0: a gable), all of
  // structure 1 and 0.3 thick; appended and listed.
  OdDbObjectId addRoof(const std::vector<OdGePoint2d>& footprint, const std::vector<double>& pitches,
                       const std::vector<OdGeLineSeg2d>& divisions = {});
  static VhRoofStandardObjPtr roof(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhRoofStandardObj::cast(id.openObject(mode).get());
  }
};

std::vector<RoofSlope> edgeRecords(const std::vector<double>& pitches);
double planArea(const RoofSlope& slope);
// The volume between the plan and the slope's plane over its outline.
double volumeUnder(const RoofSlope& slope);
std::vector<OdGePoint2d> shifted(std::vector<OdGePoint2d> points, double by);
