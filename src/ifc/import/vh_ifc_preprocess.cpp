// Preparation and preprocessing: the model's storeys sorted and merged by elevation, their
// elements and spaces gathered, the detection steps in their order, each announced, the 3D cache
// drawing, the zones and the host's review.
#include <algorithm>
#include <optional>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcZone.h>

#include "engine/host_boundary.h"
#include "ifc/import/vh_ifc_cache_drawing.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_detection.h"
#include "ifc/model/vh_ifc_helper_functions.h"

namespace {

// Compared with elevations already multiplied by the length factor, thus in metres.
constexpr double kSameElevation = 0.001;
// The fuzzy value of the detection steps' booleans and the margin of their height comparisons.
constexpr double kDetectionTolerance = 0.001;
// The height of a storey with nothing above it.
constexpr double kUnboundedHeight = 99999.0;

// A storey without an elevation counts as lying at 0.0. The value is in the model's own unit, so
// callers multiply it by the length factor before comparing it with a record's elevation.
double elevationOf(const std::shared_ptr<IfcBuildingStorey>& storey) {
  return storey && storey->m_Elevation ? storey->m_Elevation->m_value : 0.0;
}

OdString nameOf(const std::shared_ptr<IfcBuildingStorey>& storey) {
  return storey && storey->m_Name ? VhIfcEngine::toOdString(storey->m_Name->m_value) : OdString();
}

}  // namespace

// Returns true after a full run and also for a model without a project, where nothing is gathered.
// It returns false without a model or after an unexpected exception. Cancelling and input errors,
// such as a model without storeys, reach the caller as exceptions.
bool VhIfcDataReader::Prepare(const OdString& outputFolder, bool parallel) {
  if (!model) return false;
  try {
    const std::shared_ptr<IfcProject> project = model->getIfcProject();
    if (!project) return true;
    geometryConverter = std::make_shared<VhIfcEngine::OCC_GeometryConverter>(model);
    std::vector<std::shared_ptr<IfcBuildingStorey>> ifcStoreys = VhIfcHelperFunctions::getIfcBuildingStories(project);
    if (ifcStoreys.empty()) throw IfcInputErrorException(IfcInputErrorException::kNoStoreys);
    // Preprocess depends on ascending order: it compares a storey only with the last record made
    // and looks for the next higher one further along the list. The stable sort keeps storeys of
    // equal elevation in their given order, so the first of them names the shared record.
    std::stable_sort(ifcStoreys.begin(), ifcStoreys.end(),
                     [](const auto& a, const auto& b) { return elevationOf(a) < elevationOf(b); });
    const std::vector<std::shared_ptr<IfcZone>> ifcZones = VhIfcHelperFunctions::getIfcZones(ifcStoreys);
    const auto& units = model->getUnitConverter();
    const double lengthFactor = units ? units->getLengthInMeterFactor() : 1.0;
    // This and the geometry converter must exist before Preprocess runs, since building the layer
    // sets uses both.
    componentQuantities = std::make_shared<VhIfcHelperElementQuantity::clsVhIfcComponentQuantitiesManager>(lengthFactor);
    Preprocess(outputFolder, ifcZones, ifcStoreys, lengthFactor, parallel);
    return true;
  } catch (const userCancelledException&) {
    // These two handlers must stand before the general one, which would turn a cancelled import or
    // an input error into a plain false.
    throw;
  } catch (const IfcInputErrorException&) {
    throw;
  } catch (...) {
    return false;
  }
}

void VhIfcDataReader::Preprocess(const OdString& outputFolder, const std::vector<std::shared_ptr<IfcZone>>& ifcZones,
                                 const std::vector<std::shared_ptr<IfcBuildingStorey>>& ifcStoreys,
                                 double lengthFactor, bool parallel) {
  const OdString phase = hostText("strVhCadIFCPreprocessingData");
  // The total matches the reportStep calls below that pass true: one for each storey and seven
  // after the walk. The opening call passes false and is not part of it.
  startPhase(static_cast<std::int32_t>(ifcStoreys.size()) + 7);
  reportStep(phase, OdString(), false);
  if (parallel) {
    // The elevations the walk gives the storeys' records: a storey at the height of the one
    // before shares its record.
    std::vector<double> elevations;
    std::optional<double> last;
    if (!storeys.empty()) last = storeys.back()->Elevation();
    for (const auto& ifcStorey : ifcStoreys) {
      const double e = lengthFactor * elevationOf(ifcStorey);
      // This has to follow the same rule as the walk below, or the data made ahead would be placed
      // at other elevations than the records have. Elevations 0, 0.0005 and 3.0 give 0, 0 and 3.0.
      last = last && e - *last <= kSameElevation ? *last : e;
      elevations.push_back(*last);
    }
    makeGatheringAhead(ifcStoreys, elevations);
  }

  GuestList guestsOutsideStorey;
  SpaceRecordList processedSpaceRecords;
  for (std::size_t k = 0; k < ifcStoreys.size(); ++k) {
    const std::shared_ptr<IfcBuildingStorey>& ifcStorey = ifcStoreys[k];
    reportStep(phase, nameOf(ifcStorey), true);
    const double e = lengthFactor * elevationOf(ifcStorey);
    std::shared_ptr<VhIfcBuildingStoreyData> record;
    // The comparison is with the record's elevation, not with the IFC storey just before, so small
    // steps do not add up: of 0, 0.0008 and 0.0016 the first two share a record and the third
    // starts a new one. A shared record keeps the name and elevation of its first storey and
    // gathers the elements of all.
    if (!storeys.empty() && e - storeys.back()->Elevation() <= kSameElevation) {
      record = storeys.back();
    } else {
      record = std::make_shared<VhIfcBuildingStoreyData>(ifcStorey, nullptr);
      if (ifcStorey->m_Name) record->SetName(nameOf(ifcStorey));
      record->SetElevation(e);
      double height = kUnboundedHeight;
      // Storeys within the tolerance are passed over, as they will share this record: for 0,
      // 0.0005 and 3.0 the first record gets height 3.0. The topmost record finds nothing higher
      // and keeps kUnboundedHeight.
      for (std::size_t n = k + 1; n < ifcStoreys.size(); ++n) {
        const double next = lengthFactor * elevationOf(ifcStoreys[n]);
        if (next - e > kSameElevation) {
          height = next - e;
          break;
        }
      }
      record->SetHeight(height);
      // Has to come before the push, while the last record is still the storey below.
      if (!storeys.empty()) record->SetPreviousStorey(storeys.back());
      storeys.push_back(record);
    }

    // Windows and doors without an opening that a lower storey set aside, last first.
    for (std::size_t g = guestsOutsideStorey.size(); g-- > 0;) {
      // The index counts down, so erasing an entry does not skip one still to be visited.
      const std::shared_ptr<VhIfcNoOpeningGuestData> guest = guestsOutsideStorey[g];
      const Bnd_Box box = guest->BBox();
      // A guest without a finite box has no middle height to place it by; it stays on the list.
      if (box.IsVoid() || box.IsOpen()) continue;
      double xmin, ymin, zmin, xmax, ymax, zmax;
      box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
      const double z = (zmin + zmax) / 2.0;
      // The middle of the box decides: a window from 3.9 to 5.1 has z 4.5 and belongs to a storey
      // at 3.0 of height 3.0. Both ends of the range are included, and the first storey that takes
      // a guest removes it from the list.
      if (z < e || z > e + record->Height()) continue;
      const VhIfcObjectSolidsList solids =
          VhIfcProductData::getProductsSolids(guest->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, false);
      if (solids.empty() || solids.front().second.empty()) continue;
      prepareNoOpeningGuest(guest, solids.front().second, z, lengthFactor);
      record->NoOpeningGuests().push_back(guest);
      guestsOutsideStorey.erase(guestsOutsideStorey.begin() + static_cast<std::ptrdiff_t>(g));
    }

    for (const auto& weak : ifcStorey->m_ContainsElements_inverse) {
      const auto relation = weak.lock();
      if (!relation) continue;
      for (const auto& element : relation->m_RelatedElements)
        if (element) gatherStoreyElement(element, record, lengthFactor, guestsOutsideStorey, processedSpaceRecords);
    }
    // Spaces can also arrive through the containment relations above, by way of
    // gatherStoreyElement. Both ways fill the same list of processed records.
    for (const auto& space : VhIfcHelperFunctions::getIfcSpaces(ifcStorey))
      buildSpaceData(space, record, processedSpaceRecords, lengthFactor);
  }
  // What was made ahead for an element the walk never took (gathered before under another
  // storey) is let go with the walk.
  geometryAhead.clear();
  fillMeasureAhead.clear();
  spaceGeometryAhead.clear();
  removeEmptyStoreys();

  reportStep(phase, hostText("strVhCadIFCPreprocessingDetectSpacesContainingSpaces"), true);
  detectSpacesContainingSpaces(processedSpaceRecords, kDetectionTolerance, parallel);
  processedSpaceRecords.clear();
  // Guests still on the list were placed in no later storey and are let go here.
  guestsOutsideStorey.clear();
  // Ends the run before the cache drawing is made; Prepare passes this error on to the caller.
  if (spaceRecords.empty()) throw IfcInputErrorException(IfcInputErrorException::kNoSpaces);

  reportStep(phase, hostText("strVhCadIFCPreprocessingDataPrepare3DView"), true);
  prepare3DView(outputFolder, storeys, parallel);
  for (const auto& [zone, members] : makeZoneRecords(ifcZones)) {
    // The first zone of an id is kept, but the loop below runs for a later one of the same id too.
    zones.try_emplace(zone->id, zone);
    for (const auto& [id, record] : spaceRecords) {
      // Only climatized spaces are tagged with their zone. A space listed in several zones ends up
      // with the guid of the last one visited.
      if (!record->IsClimatized()) continue;
      const OdString guid = record->Guid();
      if (std::find(members.begin(), members.end(), guid) != members.end()) record->tag = zone->guid;
    }
  }
  std::uint8_t flag = 0;
  // The host is asked once the spaces carry their zone tags and before the remaining detection
  // steps, which therefore work on its answers. If the host cancels, the exception leaves through
  // Prepare.
  exchangeWithHost(flag);

  reportStep(phase, hostText("strVhCadIFCPreprocessingDetectOffsetLevel"), true);
  detectOffsetLevel(storeys, kDetectionTolerance);
  // Run again so that storeys left empty after the offset level step are gone before the roof and
  // room steps.
  removeEmptyStoreys();
  reportStep(phase, hostText("strVhCadIFCPreprocessingDataDetectRoofsFromSlabs"), true);
  detectRoofsFromSlabs(storeys, spaceRecords, roofSlabs, kDetectionTolerance);
  reportStep(phase, hostText("strVhCadIFCPreprocessingDataDetectSpacesOfRoof"), true);
  detectSpacesOfRoof(storeys, spaceRecords, kDetectionTolerance, parallel);
  reportStep(phase, hostText("strVhCadIFCPreprocessingDataDetectExtentedRooms"), true);
  detectExtentedRooms(storeys, kDetectionTolerance, parallel);
  reportStep(phase, OdString(), true);
}

// Sorts an element by its type: roofs go straight to addElementOrSlabParts, spaces to the space
// records, and everything else to addBuildingElement.
void VhIfcDataReader::gatherStoreyElement(const std::shared_ptr<IfcProduct>& element,
                                          const std::shared_ptr<VhIfcBuildingStoreyData>& storey, double lengthFactor,
                                          GuestList& guestsOutsideStorey, SpaceRecordList& processedSpaceRecords) {
  if (std::dynamic_pointer_cast<IfcRoof>(element)) {
    addElementOrSlabParts(element, storey, lengthFactor, guestsOutsideStorey);
  } else if (std::dynamic_pointer_cast<IfcSpace>(element)) {
    buildSpaceData(element, storey, processedSpaceRecords, lengthFactor);
  } else {
    addBuildingElement(element, storey, lengthFactor, guestsOutsideStorey);
  }
}

// Works from the top down, so erasing does not move the storeys still to be checked, and the
// heights of several empty storeys in a row add up in the next one kept below.
void VhIfcDataReader::removeEmptyStoreys() {
  for (std::size_t i = storeys.size(); i-- > 0;) {
    const std::shared_ptr<VhIfcBuildingStoreyData> storey = storeys[i];
    if (!storey->isEmpty()) continue;
    // With storeys at 0, 3 and 6 and the middle one empty, the lowest grows from height 3 to 6 and
    // the top one is linked to it. An empty topmost storey is removed without changing the height
    // below. If the lowest is empty, the one above is left with no previous storey.
    if (i + 1 < storeys.size()) {
      const std::shared_ptr<VhIfcBuildingStoreyData> previous = storey->PreviousStorey();
      if (previous) previous->SetHeight(previous->Height() + storey->Height());
      storeys[i + 1]->SetPreviousStorey(previous);
    }
    storeys.erase(storeys.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
