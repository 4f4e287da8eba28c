#pragma once
// VhIfcDataReader: the whole of one IFC import. It owns the IFC model and its geometry converter,
// the host's import callbacks and settings, the progress record shown to the host, and every list
// and map that the preprocessing fills and the conversion reads. One reader lives on the stack of
// one import call and is never reused.
//
// Threads: everything runs on the import thread except the bodies of the conversion's parallel
// loops, which take `lock` for every append to a member shared between elements. The names-cut
// flag is process-wide: two imports must not run at the same time.

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "ifc/VhIfcEngine.h"
#include "ifc/VhIfcGeometry.h"
#include "ifc/convert/vh_ifc_roof_entities.h"
#include "ifc/convert/vh_ifc_roof_slopes.h"
#include "ifc/model/vh_ifc_element_quantity.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"
#include "od/base/OdArray.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/rx/OdSmartPtr.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_ifc_records.h"

class IfcBuildingElement;
class IfcBuildingStorey;
class IfcElement;
class IfcObjectDefinition;
class IfcOpeningElement;
class IfcProduct;
class IfcZone;
class OdDbDatabase;
class VhIfcCoveringData;
class VhIfcImportDocument;
struct VhIfcGuestMeasures;
class VhIfcOpeningElementData;
class VhIfcSlabFootPrintData;
class VhIfcSpaceSlabSubFace;
struct VhIfcOpeningOutline;
class VhIfcWallFootPrintData;
struct VhIfcBoundaryWallData;
struct VhIfcBoundaryWallSegment;

// Copies the text into the host field of `capacity` units, terminated; a text that does not fit
// whole is cut to capacity - 1 units and sets namesTruncatedFlag.
void copyWideTruncated(vhChar* destination, std::size_t capacity, const OdString& source);

// A zone of the model with the GlobalIds of its member spaces.
using VhIfcZoneProposal = std::pair<std::shared_ptr<VhIfcZoneData>, std::vector<OdString>>;
// The zone records of the given IFC zones: numbered 1, 2, ... in order, a zone without member
// spaces left out; the name is the zone's followed by " - " and the name of each grouping
// relation that has one.
std::vector<VhIfcZoneProposal> makeZoneRecords(const std::vector<std::shared_ptr<IfcZone>>& zones);
// Whether the space's common property set says it is an area, not a room ("Reference" = "Area"
// as an identifier).
bool isAreaSpace(const std::shared_ptr<IfcProduct>& space);
// The element's code: the "VhArchCode" text of its "VH_Properties" set; empty without one.
OdString getArchCode(const std::shared_ptr<IfcProduct>& element);
// OverallWidth and OverallHeight of a window or door in metres; -1 for a missing value.
void overallSize(const std::shared_ptr<IfcProduct>& element, double lengthFactor, double& width, double& height);
// The id of the database's layer of that name; the null id when there is none. Throws
// OdError_NotThatKindOfClass when the layer table is not one.
OdDbObjectId getLayerIdByName(const OdString& name, OdSmartPtr<OdDbDatabase> database);
// The same layer, switched on when it is off.
OdDbObjectId switchedOnLayer(const OdString& name, OdDbDatabase* database);
// A copy of the package, its layers reversed when the direction runs within a right angle of the
// one its layer set counts from (down for direction sense 1, up otherwise); as it is when keep is
// set, for fewer than two layers and for a zero direction.
std::shared_ptr<clsVhIfcThermalPackageData> orientPackageLayers(const std::shared_ptr<clsVhIfcThermalPackageData>& package,
                                                                const gp_Vec& direction, bool keep);
// The nearest face of the solids the line meets ahead of its origin (not nearer than 1e-6)
// within `reach` plus 0.005: the stacking of the elements behind a slab or a wall.
bool nearestFaceHit(const gp_Lin& line, const std::vector<TopoDS_Solid>& solids, double reach, double& distance);
// The covering's package, its layers reversed when the covering moved by twice its thickness along
// its extrusion meets the space it lines (the layers then count from the room side).
std::shared_ptr<clsVhIfcThermalPackageData> orientCoveringPackage(const std::shared_ptr<VhIfcCoveringData>& covering);

class VhIfcDataReader {
public:
  using PackagePtr = std::shared_ptr<clsVhIfcThermalPackageData>;
  using LayerSetPtr = std::shared_ptr<VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerSetData>;
  using GuestList = std::vector<std::shared_ptr<VhIfcNoOpeningGuestData>>;
  using SpaceRecordList = std::vector<std::shared_ptr<clsVhSpaceData>>;
  using WallList = std::vector<std::shared_ptr<VhIfcWallData>>;
  using ColumnList = std::vector<std::shared_ptr<VhIfcColumnData>>;
  using WallFootprintList = std::vector<std::shared_ptr<VhIfcWallFootPrintData>>;
  using SlabFootprintList = std::vector<std::shared_ptr<VhIfcSlabFootPrintData>>;
  using SpaceList = std::vector<std::shared_ptr<VhIfcSpaceData>>;

  // The host cancelled, in a progress report or in the review.
  class userCancelledException : public std::exception {
  public:
    const char* what() const noexcept override { return "userCancelledException"; }
  };
  // The model cannot be imported as it is: no spaces (0), coordinates too large (1), no storeys (2).
  class IfcInputErrorException : public std::exception {
  public:
    static constexpr std::int32_t kNoSpaces = 0;
    static constexpr std::int32_t kLargeCoordinates = 1;
    static constexpr std::int32_t kNoStoreys = 2;
    explicit IfcInputErrorException(std::int32_t code) : code(code) {}
    const char* what() const noexcept override { return "IfcInputErrorException"; }
    std::int32_t code;
  };

  // Packages made by the builders carry this property set and property.
  static constexpr char16_t kPropertySetName[] = u"VH_Properties";
  static constexpr char16_t kArchCodePropertyName[] = u"VhArchCode";
  // Space sections reaching farther than this from the origin (metres) are refused.
  static constexpr double kCoordinateLimit = 1000.0;

  // settings may be null: all zero.
  VhIfcDataReader(const vhIfcImportCallbacks& callbacks, const IfcImportSettings* settings);
  ~VhIfcDataReader();
  VhIfcDataReader(const VhIfcDataReader&) = delete;
  VhIfcDataReader& operator=(const VhIfcDataReader&) = delete;

  // Empties the model state: lists and maps, then the converter, the quantities and the model.
  void reset();

  // --- loading: percentages 0..100, the file's five header texts into the result. Never throws.
  bool LoadModel(const OdString& path, IfcImportResult& result);
  static void onReaderMessage(void* context, std::shared_ptr<VhIfcEngine::Message> message);

  // --- preparation and preprocessing. Prepare answers false on an unexpected failure and lets
  // the cancel and the input errors pass.
  // With `parallel` the geometry the gathering reads is made ahead on the pool.
  bool Prepare(const OdString& outputFolder, bool parallel = false);
  void Preprocess(const OdString& outputFolder, const std::vector<std::shared_ptr<IfcZone>>& zones,
                  const std::vector<std::shared_ptr<IfcBuildingStorey>>& storeys, double lengthFactor,
                  bool parallel = false);
  void gatherStoreyElement(const std::shared_ptr<IfcProduct>& element,
                           const std::shared_ptr<VhIfcBuildingStoreyData>& storey, double lengthFactor,
                           GuestList& guestsOutsideStorey, SpaceRecordList& processedSpaceRecords);
  void removeEmptyStoreys();

  // --- gathering
  // What the gathering reads of a wall, slab or roof: its shape with its parts, its solids and its
  // openings (none without solids).
  struct ElementGeometry {
    std::shared_ptr<VhIfcEngine::OCC_ProductShapeData> shape;
    std::vector<TopoDS_Solid> solids;
    std::vector<std::shared_ptr<VhIfcOpeningElementData>> openings;
  };
  // A window's or door's size measured from the opening it fills in its wall.
  struct FillMeasure {
    bool measured = false;
    double width = 0.0, height = 0.0;
    bool nonRectangular = false;
  };
  // A space's shape, solids, box, net area and volume, its floor section taken for a storey's
  // plane at `elevation`; `largeCoordinates` when the section lies beyond the coordinate limit.
  struct SpaceGeometry {
    std::shared_ptr<VhIfcEngine::OCC_ProductShapeData> shape;
    VhIfcObjectSolidsList entries;
    double elevation = 0.0;
    bool finite = false;
    Bnd_Box box;
    double netArea = 0.0, netVolume = 0.0;
    bool largeCoordinates = false;
  };
  // The geometry and measures of the storeys' elements and spaces made on the pool before the
  // gathering walks them in order; each element takes its own once (by entity id), the rest are
  // made as it goes. `elevations` are those of the storeys' records, one per storey.
  void makeGatheringAhead(const std::vector<std::shared_ptr<IfcBuildingStorey>>& storeys,
                          const std::vector<double>& elevations);
  SpaceGeometry spaceGeometry(const std::shared_ptr<IfcProduct>& space, double elevation);
  ElementGeometry elementGeometry(const std::shared_ptr<IfcBuildingElement>& element);
  FillMeasure fillMeasure(const std::shared_ptr<IfcProduct>& element, const std::shared_ptr<IfcOpeningElement>& opening,
                          const std::shared_ptr<IfcElement>& host);
  void addBuildingElement(const std::shared_ptr<IfcProduct>& element,
                          const std::shared_ptr<VhIfcBuildingStoreyData>& storey, double lengthFactor,
                          GuestList& guestsOutsideStorey);
  void addElementOrSlabParts(const std::shared_ptr<IfcProduct>& element,
                             const std::shared_ptr<VhIfcBuildingStoreyData>& storey, double lengthFactor,
                             GuestList& guestsOutsideStorey);
  void prepareNoOpeningGuest(const std::shared_ptr<VhIfcNoOpeningGuestData>& guest,
                             const std::vector<TopoDS_Solid>& solids, double z, double lengthFactor);
  void buildSpaceData(const std::shared_ptr<IfcProduct>& space, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                      SpaceRecordList& processedSpaceRecords, double lengthFactor);
  void addCovering(const std::shared_ptr<IfcProduct>& element, const std::shared_ptr<VhIfcSpaceData>& space,
                   double lengthFactor);

  // --- packages
  PackagePtr findOrAddThermalPackage(PackagePtr package);
  PackagePtr findOrAddDerivedPackage(PackagePtr package);
  PackagePtr makeElementThermalPackage(const std::shared_ptr<IfcProduct>& element, double lengthFactor);
  PackagePtr makeOpeningThermalPackage(const std::shared_ptr<IfcProduct>& element, double width, double height,
                                       bool nonRectangular);
  std::pair<std::shared_ptr<OCC_ProductShapeData>, PackagePtr> makeCurtainWallThermalPackage(
      const std::shared_ptr<IfcProduct>& element, const OdString& prefix);
  LayerSetPtr buildElementLayerSet(const std::shared_ptr<IfcProduct>& element, double lengthFactor);
  double measureElementThickness(const std::shared_ptr<IfcProduct>& element,
                                 const std::shared_ptr<OCC_ProductShapeData>& shape);
  // The roof's slope groups, computed on its first request and kept (under the lock).
  IfcRoofSlopeGroups roofSlopeGroupsOf(int productId, const std::shared_ptr<OCC_ProductShapeData>& shape);

  // --- thermal structures. Both take the lock and may be called from the conversion's workers.
  // The wrapper of the first stored package equal to this one, else a new one appended.
  std::shared_ptr<clsVhThermalPackageData> findOrAddPackageWrapper(const PackagePtr& package);
  // The host's structure number for the element between the space and its neighbour: 0 when no
  // structure applies (no space, a boundary of kind 0, no package), -1 when the host left it.
  // The host is asked once per package wrapper and key, the lookup and the answer's insertion
  // under one hold of the lock.
  std::int32_t resolveThermalStructId(std::uint8_t elementKind, const VhIfcSpaceData* space,
                                      const VhIfcSpaceData* neighbour, const PackagePtr& package);

  // --- the host review of the preprocessed data
  void exchangeWithHost(std::uint8_t& flag);

  // --- conversion into the temporary document
  void BuildVhCadModel(VhIfcImportDocument& document, std::int32_t parallel);
  OdDbObjectId createStoreyLevel(OdDbDatabase* db, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                 const OdDbObjectId& previousLevel);

  // The footprints of the storey at the index: the walls carried from below, then its own with
  // their location lines, the overlaps between IFC storeys taken out, the slabs of it and of its
  // neighbours; continuingWalls and carriedColumns become those going on to the next storey.
  struct StoreyFootprints {
    WallList convertedWalls;
    WallFootprintList wallFootprints;
    SlabFootprintList floorSlabFootprints;
    SlabFootprintList ceilingSlabFootprints;
  };
  // Then each space's footprints (obstructions of its columns appended to the database).
  void buildStoreyFootprints(OdDbDatabase* database, std::size_t index, bool parallel, WallList& continuingWalls,
                             ColumnList& carriedColumns, StoreyFootprints& out);
  // Whether the storey after `index` may make its footprints, rooms' points, shared wall edges,
  // half-width outlines and floor cuts beside this storey's steps after its footprints: no wall,
  // opening, column, guest, space, space record, covering or roof slab is met by both, its level
  // can be made, and no package stack reads other elements.
  bool canRunStoreyAhead(std::size_t index, const WallList& converted, const WallList& continuingWalls,
                         const ColumnList& carriedColumns) const;
  // --- footprints of one storey (elevation E, height H), on the plane z = E. The bodies may run
  // for several walls (slabs) of one storey at once; every shared append is made under the lock.
  // The wall's footprints (a curtain wall's plan hull of its part between E - 0.01 and
  // E + H + 0.01), its column links and guests; the wall is appended to convertedWalls when it
  // has a part in the storey, and to continuingWalls when it rises more than 0.1 above it.
  void buildWallFootPrint(const std::shared_ptr<VhIfcWallData>& wall,
                          const std::shared_ptr<VhIfcBuildingStoreyData>& storey, WallList& convertedWalls,
                          WallFootprintList& wallFootprints, WallList& continuingWalls,
                          const ColumnList& carriedColumns);
  void linkWallColumns(const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                       const std::shared_ptr<VhIfcWallData>& wall, ColumnList columns);
  // Attaches the storey's windows and doors without opening element that stand in a hole of the
  // wall's elevation and gives each its opening prism; the footprint is closed above the highest.
  void assignNoOpeningGuests(const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                             const std::shared_ptr<VhIfcWallData>& wall, std::vector<TopoDS_Face>& faces);
  void closeOpeningsInFootprint(const std::shared_ptr<VhIfcWallData>& wall, const std::vector<TopoDS_Solid>& solids,
                                double E, double H, std::vector<TopoDS_Face>& faces);
  // A slab of the storey on its floor plane, else (with no footprint yet and H > 0) on its
  // ceiling plane brought down by H.
  void buildSlabFootPrints(const gp_Pln& floorPlane, const gp_Pln& ceilingPlane,
                           const std::shared_ptr<VhIfcSlabData>& slab,
                           const std::shared_ptr<VhIfcBuildingStoreyData>& storey, SlabFootprintList& floorFootprints,
                           SlabFootprintList& ceilingFootprints, const ColumnList& carriedColumns);
  void buildSlabFootPrint(const gp_Pln& plane, const std::shared_ptr<VhIfcSlabData>& slab,
                          const std::shared_ptr<VhIfcBuildingStoreyData>& storey, SlabFootprintList& footprints,
                          const ColumnList& carriedColumns, const gp_Trsf& transform);

  // --- rooms (vh_ifc_rooms.h). One room group per space whose rooms stand on storeys one above
  // the other: each extended space of the current storey joins the group of its space's room on
  // the storey below, a new group (named, numbered and reported as the space) when there is none.
  void buildRoomGroups(OdSmartPtr<OdDbDatabase> database, SpaceList previousSpaces, SpaceList currentSpaces);
  // --- space footprints of one storey, after its walls and slabs. The body may run for several
  // spaces of the storey at once: it writes only its own space's footprints and reads the
  // storey's footprint lists; obstructions and the columns' per-storey state are written under
  // the lock. Each section face of the space's solids (on the storey's plane, or just above the
  // space's lowest point when it starts on a floor finish, laid onto the plane) larger than
  // 0.01 m² becomes a footprint with its floor pieces and its ceiling pieces (at E + H); with
  // `parallel` the floor and the ceiling sides of the footprints are made on the pool's workers.
  void buildSpaceFootPrint(OdDbDatabase* database, const std::shared_ptr<VhIfcSpaceData>& space,
                           const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                           const WallFootprintList& wallFootprints, const SlabFootprintList& floorSlabFootprints,
                           const SlabFootprintList& ceilingSlabFootprints, ColumnList carriedColumns,
                           bool parallel = false);
  // Fills into the space's section face the notches of the columns standing on its outline, and
  // makes an obstruction of each column there that carries no wall or is supported, and of each
  // column standing free inside the face; such columns are no longer external at the storey.
  void processSpaceColumns(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                           TopoDS_Face& face, ColumnList columns, const gp_Pln& plane);
  // A simple obstruction of the outline on the level, named by the column's GlobalId, on the
  // obstruction layer (switched on) when the drawing has one, its top bounded by the roofs when
  // the column reaches the storey's top, else its own height; appended to model space. Takes
  // the lock; the null id without database.
  OdDbObjectId createColumnObstruction(OdDbDatabase* database, const OdArray<OdGePoint2d>& outline,
                                       const OdDbObjectId& levelId, const std::shared_ptr<VhIfcColumnData>& column,
                                       const std::shared_ptr<VhIfcBuildingStoreyData>& storey);

  // --- what a boundary wall entity hosts (vh_ifc_wall_guests.cpp), called for each wall entity
  // made from an IFC wall, with the entity's own axis (start, end at the storey's elevation).
  // The entities are made on the import thread (measureSegmentGuests, geometry only, runs in the
  // wall's task); nothing is made on a storey without level.
  // A window or door of the element, sized and placed from its opening's solids cut in the
  // vertical plane of the axis: placed where the opening's middle plane (across the axis) meets
  // the axis, its sill the distance of its middle above the axis less half its height. The IFC
  // sizes replace the measured ones only with useIfcSizes and both sizes given. Nothing when the
  // element is neither, the solids give no opening in that plane or it lies beside the axis.
  // `measures`, when given, holds the openings' measures made ahead for this segment's guests in
  // the order they are offered (see measureSegmentGuests); one it does not hold is made here.
  void createOpeningGuest(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                          double lengthFactor, const OdDbObjectId& hostWallId, const std::shared_ptr<IfcProduct>& element,
                          const std::vector<TopoDS_Solid>& solids, const std::shared_ptr<VhIfcSpaceData>& space,
                          const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, const gp_Pnt& axisStart,
                          const gp_Pnt& axisEnd, bool useIfcSizes, VhIfcGuestMeasures* measures = nullptr);
  // The windows and doors filling the wall's openings whose middle height lies on the storey
  // (0.1 beyond its floor and top still counts), measured on the openings' own solids.
  void createWallOpeningGuests(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                               double lengthFactor, const OdDbObjectId& hostWallId,
                               const std::vector<std::shared_ptr<VhIfcOpeningElementData>>& openings,
                               const std::shared_ptr<VhIfcSpaceData>& space,
                               const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, const gp_Pnt& axisStart,
                               const gp_Pnt& axisEnd, VhIfcGuestMeasures* measures = nullptr);
  // The windows and doors standing in the wall without opening element whose opening solid lies
  // wholly within the storey (0.1 margins), with their IFC sizes when they have both.
  void createNoOpeningGuests(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                             double lengthFactor, const OdDbObjectId& hostWallId, const GuestList& guests,
                             const std::shared_ptr<VhIfcSpaceData>& space,
                             const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, const gp_Pnt& axisStart,
                             const gp_Pnt& axisEnd, VhIfcGuestMeasures* measures = nullptr);
  // The measures of the openings every segment of the group offers its guests, in the order
  // createBoundaryWalls offers them: geometry only, for the pool, on the wall's own openings
  // (with `parallel` the openings at once, each one's in that order).
  void measureSegmentGuests(const std::shared_ptr<VhIfcBuildingStoreyData>& storey, const VhIfcBoundaryWallData& group,
                            VhIfcGuestMeasures& out, bool parallel = false) const;
  // One window filling a curtain wall's segment (none under 0.1 long): as high as the storey (the
  // wall's own height on a storey 1000 or more high), standing on the level, its package the
  // curtain wall's for that width and height.
  void createCurtainWallWindow(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                               const OdDbObjectId& wallId, const std::shared_ptr<VhIfcWallData>& wall,
                               const std::shared_ptr<VhIfcSpaceData>& space,
                               const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, const gp_Pnt& start,
                               const gp_Pnt& end);
  // The thermal bridges at the wall's columns on the storey: where two walls meet at a column the
  // first entity to arrive is recorded and the next makes (a third moves) the bridge between
  // them; a column on this wall alone, standing on no wall below, gets one on it, from the entity
  // whose centre line lies nearest. Boundaries that need no structure make none.
  void createColumnThermalBridges(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                  double lengthFactor, const OdDbObjectId& wallId,
                                  const std::shared_ptr<VhIfcWallData>& wall,
                                  const std::shared_ptr<VhIfcSpaceData>& space,
                                  const std::shared_ptr<VhIfcSpaceData>& adjacentSpace,
                                  const OdGeLineSeg2d& centreLine);

  // --- external columns standing free (vh_ifc_free_columns.cpp). Whether the column crosses the
  // storey's floor plane outside, touching no wall there, or one wall while standing on a wall.
  bool isFreeStandingColumnAtStorey(const std::shared_ptr<VhIfcColumnData>& column,
                                    const std::shared_ptr<VhIfcBuildingStoreyData>& storey);
  // Each run of storeys at which the column stands free becomes a neighbouring building on the
  // run's first level: the column's section there, as high as the run's storeys (each at most
  // its own height), named by the column's GlobalId; the buildings' layer is switched on.
  void createFreeStandingColumnBuildings(OdDbDatabase* database, const ColumnList& columns);

  // --- the sub-faces of a space's floor (lower) or ceiling pieces (vh_ifc_space_subfaces.cpp):
  // each piece cut by the opposite pieces of the candidates (the spaces of the storey below for
  // the floor, above for the ceiling) into parts marked with the space across, parts of one
  // structure that touch merged and slivers fused into a neighbour; then the edges the sub-faces
  // share. May run for several spaces at once: each writes its own space's footprints only.
  // `cutAlready`: the pieces were cut by `cutSpaceSlabFacesAhead`, only the merge is left.
  // The merge made ahead with those cuts: taken where the structures found in turn (the package
  // records are found only then, in their order) tell the same parts apart, else made in turn.
  struct SlabSubFaceMergeAhead {
    // What tells two parts' structures apart, the package by itself.
    struct Key {
      bool slab = false;
      std::uint8_t elementKind = 0;
      std::uint8_t boundaryKind = 0;
      std::int32_t neighbourId = 0;
      const void* package = nullptr;
      bool operator==(const Key&) const = default;
    };
    bool made = false;
    std::vector<std::shared_ptr<VhIfcSpaceSlabSubFace>> parts;  // as the merge takes them
    std::vector<Key> keys;
    std::vector<TopoDS_Face> faces;  // of the parts after the merge
    std::vector<std::size_t> left;   // the parts left, in order
  };
  void buildSpaceSlabSubFaces(const std::shared_ptr<VhIfcSpaceData>& space, const SpaceList& candidates, bool lower,
                              bool cutAlready = false, const SlabSubFaceMergeAhead* merged = nullptr);
  void computeSpaceFootPrintSlabSubFaces(const std::shared_ptr<VhIfcSpaceData>& space, const SpaceList& candidates,
                                         bool lower, bool cutAlready = false,
                                         const SlabSubFaceMergeAhead* merged = nullptr);
  // The floor pieces of a space with one footprint cut by the candidates' ceilings, their parts
  // kept on the pieces for the merge that `buildSpaceSlabSubFaces` makes later (and, when
  // `merged` is given, that merge made on them into it); false (nothing done) for a space with
  // another number of footprints.
  bool cutSpaceSlabFacesAhead(const std::shared_ptr<VhIfcSpaceData>& space, const SpaceList& candidates,
                              SlabSubFaceMergeAhead* merged = nullptr);
  static Bnd_Box slabSubFaceSearchBox(const VhIfcSpaceData& space, bool lower);
  // `beside`: each difference's boolean beside its common's (`commonAndRestOfPlanarFaces`), for
  // the cuts made ahead on a thread of their own, the chain the next storey waits for.
  void cutFootPrintSlabFaces(const std::shared_ptr<VhIfcSpaceData>& space,
                             const std::shared_ptr<VhIfcSpaceFootPrintData>& footprint, const SpaceList& candidates,
                             bool lower, const Bnd_Box& search, bool beside = false);
  void mergeFootPrintSlabSubFaces(const std::shared_ptr<VhIfcSpaceFootPrintData>& footprint, bool lower,
                                  double footprintArea, const SlabSubFaceMergeAhead* merged = nullptr);

  // --- the packages under a space's floor (lower) or over its ceiling (vh_ifc_space_packages.cpp),
  // each a copy: the element's own package is never changed. The room made for the space takes
  // the structure of each sub-face of that side: as its own floor (ceiling) when the footprint is
  // one sub-face, else one part per sub-face and the split lines between them.
  void applySpaceThermalPackages(const std::shared_ptr<VhIfcSpaceData>& space, bool lower);
  // The slab's (covering's) package turned as its extrusion runs, unless the settings keep it.
  PackagePtr orientedSlabPackage(const std::shared_ptr<VhIfcSlabData>& slab);
  PackagePtr orientedCoveringPackage(const std::shared_ptr<VhIfcCoveringData>& covering);
  // The package with the slabs stacked behind the face (below it on the lower side, above on the
  // upper) within the settings' reach, an air layer in each gap the settings allow; the package
  // as it is when the settings do not stack.
  PackagePtr stackSlabPackages(const std::shared_ptr<VhIfcSlabData>& slab, const TopoDS_Face& face,
                               const std::shared_ptr<VhIfcSpaceData>& space,
                               const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, const PackagePtr& package,
                               bool lower);
  // The package between the coverings of the space and of the space across at the face and at
  // the slab's other side; offset receives the signed thickness of the space's own covering.
  PackagePtr addCoveringPackages(const std::shared_ptr<VhIfcSlabData>& slab, const TopoDS_Face& face,
                                 const std::shared_ptr<VhIfcSpaceData>& space,
                                 const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, const PackagePtr& package,
                                 bool lower, double& offset);
  // --- the walls as the storey's rooms see them (vh_ifc_boundary_walls.cpp), after the rooms'
  // floors and ceilings and before the roofs, on the import thread only. The wall edges of the
  // rooms' floor pieces are gathered per IFC wall (keyed by its entity id) and one group along no
  // wall, cleaned, cut into segments and made into walls on the storey's level. With `parallel`
  // the groups are cleaned and cut on the pool; the walls are made in the groups' order either way.
  void buildSpaceBoundaryWalls(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                               double lengthFactor, const WallList& convertedWalls,
                               const WallFootprintList& wallFootprints, const SpaceList& roomSpaces,
                               bool parallel = false);
  // One wall per segment of the group, named by the IFC wall's GlobalId (a segment along no wall,
  // or of a wall without one, by its space's), its package turned towards the room, with its
  // coverings and, when the settings ask, the walls stacked behind it; the host gives the
  // structure and the package its width. Nothing for a wall joined into another's package, or on
  // a storey without level.
  void createBoundaryWalls(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                           double lengthFactor, const VhIfcBoundaryWallData& group,
                           VhIfcGuestMeasures* measures = nullptr);
  // A copy of the wall's package, its layers reversed unless its layer-set line lies on the
  // footprint of the room it faces (the conditioned one of a conditioned and an other room; left
  // as it is between two conditioned rooms and when the settings keep the layers).
  PackagePtr orientWallPackage(const std::shared_ptr<VhIfcWallData>& wall, const TopoDS_Edge& locationLine,
                               const VhIfcBoundaryWallSegment& segment);
  // The package lined by the wall covering of the room at the edge and of the room across at the
  // wall's far face; coveringThickness receives the room side's thickness.
  PackagePtr addWallCoverings(const std::shared_ptr<VhIfcWallData>& wall, const TopoDS_Edge& edge, const gp_Vec& normal,
                              const std::shared_ptr<VhIfcSpaceData>& space,
                              const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, const PackagePtr& package,
                              double& coveringThickness);
  // The package followed by the parallel walls standing behind the wall (away from the room,
  // along -normal) within the settings' reach, an air layer in each gap the settings allow; the
  // room found behind the last one becomes the segment's space across and that wall makes no
  // walls of its own.
  PackagePtr makeCompositeWallPackage(const std::shared_ptr<VhIfcWallData>& wall, const TopoDS_Edge& edge,
                                      const gp_Vec& normal, VhIfcBoundaryWallSegment& segment,
                                      const std::shared_ptr<VhIfcBuildingStoreyData>& storey, const PackagePtr& package);

  // --- roofs (the body of the parallel loop over a storey's roofs and its steps). The roof's
  // slope records are its own copies; the cache, the structure questions and the whole of
  // createRoofEntity are under the lock. Nothing is made on a storey without level.
  void buildRoof(OdDbDatabase* database, const std::shared_ptr<VhIfcRoofData>& roof,
                 const std::shared_ptr<VhIfcBuildingStoreyData>& storey);
  void buildRoofEntities(const std::shared_ptr<VhIfcRoofData>& roof, const IfcRoofSlopeGroups& groups,
                         OdDbDatabase* database, const IfcRoofSpaces& spaces,
                         const std::shared_ptr<VhIfcBuildingStoreyData>& storey);
  // One roof over the joined outline of all slopes; false, nothing made, when they do not fit
  // together or the roof's skeleton refuses the outline.
  bool buildMergedRoof(const std::shared_ptr<VhIfcRoofData>& roof, const IfcRoofSlopeGroups& groups,
                       OdDbDatabase* database, const IfcRoofSpaces& spaces,
                       const std::shared_ptr<VhIfcBuildingStoreyData>& storey);
  // A mono-pitch roof over each slope's plan.
  void buildRoofPerSlope(const std::shared_ptr<VhIfcRoofData>& roof, const IfcRoofSlopeGroups& groups,
                         OdDbDatabase* database, const IfcRoofSpaces& spaces,
                         const std::shared_ptr<VhIfcBuildingStoreyData>& storey);
  // The host's structure for the main space under the slope, the package's thickness (0 and
  // 0.001 without package) and the group object's name, cut to 24 units, into the slope.
  void assignSlopeStructure(const std::shared_ptr<IfcObjectDefinition>& object,
                            const std::shared_ptr<VhIfcRoofData>& roof, IfcRoofSlopeData& slope,
                            const IfcRoofSpaces& spaces);
  // Makes, fills and appends one standard roof on the storey's level with its division lines and
  // sub-slope structures. False, nothing appended, when the roof's skeleton refuses the outline
  // (the reason goes to the debugger output).
  bool createRoofEntity(OdDbDatabase* database, const OdString& name,
                        const std::shared_ptr<VhIfcBuildingStoreyData>& storey, double baseHeight,
                        const OdArray<OdGePoint2d>& outline, const std::vector<RoofSlope>& edgeSlopes,
                        const IfcRoofSpaces& spaces, const IfcSubRoofSlopes& subSlopes,
                        const std::shared_ptr<VhIfcRoofData>& roof);
  // The roof's package followed by the layers of the space's roof covering lying on the face.
  PackagePtr roofPackageWithCovering(const TopoDS_Face& face, const std::shared_ptr<VhIfcSpaceData>& space,
                                     const PackagePtr& package);

  // --- the storey's background. The door and window outlines of the walls converted on the
  // storey and of its guests; nothing without converter or storey. With `parallel` the walls are
  // cut on the pool, their outlines kept in the walls' order.
  void collectOpeningOutlines(const std::shared_ptr<VhIfcBuildingStoreyData>& storey, const WallList& convertedWalls,
                              std::vector<VhIfcOpeningOutline>& out, bool parallel = false);
  // Writes the storey's drawing into the folder's "VhBackgrounds" under the name of the level
  // and a new background reference, and shows it through that reference on the level, at its
  // elevation, clipped a metre round the drawing. False, with neither reference nor file left,
  // when anything fails.
  bool attachStoreyBackground(VhIfcImportDocument& document, const OdDbObjectId& levelId, const OdString& folder,
                              const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& walls,
                              const std::vector<VhIfcOpeningOutline>& openings,
                              const std::vector<std::vector<TopoDS_Face>>& roofs);

  // --- progress: a phase starts with its step count; a step's text is the phase text, with
  // ": " and the detail when there is one. Throws userCancelledException when the host set cancel.
  void startPhase(std::int32_t rangeMax);
  void reportStep(const OdString& phaseText, const OdString& detail, bool counts);

  // --- members, in this order
  std::shared_ptr<VhIfcEngine::BuildingModel> model;
  std::shared_ptr<VhIfcEngine::OCC_GeometryConverter> geometryConverter;
  vhIfcImportCallbacks callbacks{};
  IfcImportSettings settings{};
  IfcProgressRecord progress{};
  std::vector<std::shared_ptr<clsVhThermalPackageData>> packageWrappers;
  std::vector<PackagePtr> thermalPackages;
  ThermalLayerRegistry materialLayers;
  std::shared_ptr<VhIfcHelperElementQuantity::clsVhIfcComponentQuantitiesManager> componentQuantities;
  std::map<std::int32_t, std::shared_ptr<clsVhSpaceData>> spaceRecords;
  std::map<std::int32_t, std::shared_ptr<VhIfcZoneData>> zones;
  std::vector<std::shared_ptr<VhIfcBuildingStoreyData>> storeys;
  std::vector<OdDbObjectId> roomGroupIds;
  std::vector<std::shared_ptr<VhIfcSlabData>> roofSlabs;
  // By (id, width, height), the sizes in thousandths.
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, PackagePtr> derivedPackages;
  std::recursive_mutex lock;
  std::unordered_map<std::int32_t, IfcRoofSlopeGroups> roofSlopeCache;

  // The products gathered so far: an element contained twice, or contained and aggregated under
  // a roof, is gathered once.
  std::unordered_set<std::int32_t> gatheredProducts;
  std::unordered_map<std::int32_t, ElementGeometry> geometryAhead;
  std::unordered_map<std::int32_t, FillMeasure> fillMeasureAhead;
  std::unordered_map<std::int32_t, SpaceGeometry> spaceGeometryAhead;

private:
  // Calls the host's progress callback (inside a callback fence); nothing without one.
  void callProgress();
  void throwIfCancelled();
};
