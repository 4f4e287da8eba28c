// The facade's model, unit converter and texts.

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/IFC4/include/IfcConversionBasedUnit.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcMeasureWithUnit.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcSIPrefix.h>
#include <ifcpp/IFC4/include/IfcSIUnit.h>
#include <ifcpp/IFC4/include/IfcSIUnitName.h>
#include <ifcpp/IFC4/include/IfcUnitAssignment.h>
#include <ifcpp/IFC4/include/IfcUnitEnum.h>

#include "ifc/VhIfcEngine.h"
#include "od/base/OdUtf.h"

namespace VhIfcEngine {

// Holds what one load leaves behind: the library's model, the factor from its length unit to
// metres, the material table, the schema name and the warning count. The reader clears the model,
// fills the library's entity map in place, and then the units hook passes the project to
// readProject, which searches its units for a length. A failed load and the destructor both end in
// clearIfcModel, which returns everything but the hooks to the empty state. The text and message
// helpers carry wide strings to the application.
OdString toOdString(const std::wstring& text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t c : text) odAppendUtf16(out, static_cast<char32_t>(c));
  return OdString(std::move(out));
}

void StatusCallback::sendMessage(int type, double progress, const std::wstring& text) const {
  if (!m_function) return;
  auto message = std::make_shared<Message>();
  message->type = type;
  message->progress = progress;
  message->text = text;
  m_function(m_context, std::move(message));
}

const std::wstring& STEPdata::text(int index) const {
  // Static because the result is a reference: it must outlive the call when no field matches.
  static const std::wstring kNone;
  switch (index) {
    case 0: return description;
    case 1: return name;
    case 2: return timeStamp;
    case 3: return originatingSystem;
    case 4: return schema;
    default: return kNone;
  }
}

double UnitConverter::prefixFactor(int prefix) const {
  auto it = m_prefixes.find(prefix);
  return it == m_prefixes.end() ? 1.0 : it->second;
}

namespace {

// A length unit's factor to metres, or nothing when the unit is not a length in metres' terms.
std::optional<double> lengthFactorOf(const UnitConverter& units, const std::shared_ptr<IfcUnit>& unit,
                                     int depth) {
  // Conversion units may be defined through one another; the limit ends a chain that loops back on
  // itself, and the whole unit then counts as unreadable.
  if (depth > 4) return std::nullopt;
  if (auto si = std::dynamic_pointer_cast<IfcSIUnit>(unit)) {
    if (!si->m_Name || si->m_Name->m_enum != IfcSIUnitName::ENUM_METRE) return std::nullopt;
    return si->m_Prefix ? units.prefixFactor(si->m_Prefix->m_enum) : 1.0;
  }
  if (auto converted = std::dynamic_pointer_cast<IfcConversionBasedUnit>(unit)) {
    const auto& factor = converted->m_ConversionFactor;
    if (!factor || !factor->m_ValueComponent) return std::nullopt;
    double value = 0;
    const auto& v = factor->m_ValueComponent;
    if (auto m = std::dynamic_pointer_cast<IfcLengthMeasure>(v)) value = m->m_value;
    else if (auto p = std::dynamic_pointer_cast<IfcPositiveLengthMeasure>(v)) value = p->m_value;
    else if (auto r = std::dynamic_pointer_cast<IfcRatioMeasure>(v)) value = r->m_value;
    else if (auto x = std::dynamic_pointer_cast<IfcReal>(v)) value = x->m_value;
    else return std::nullopt;
    // The factors multiply down the chain: a yard given as 3 feet, with the foot given as 0.3048
    // metre, yields 3 * (0.3048 * 1.0) = 0.9144.
    auto base = lengthFactorOf(units, factor->m_UnitComponent, depth + 1);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!base || !(value > 0)) return std::nullopt;
    return value * *base;
  }
  return std::nullopt;
}

bool isLengthUnit(const std::shared_ptr<IfcUnit>& unit) {
  auto named = std::dynamic_pointer_cast<IfcNamedUnit>(unit);
  return named && named->m_UnitType && named->m_UnitType->m_enum == IfcUnitEnum::ENUM_LENGTHUNIT;
}

}  // namespace

// The first length unit that can be read wins and unreadable ones are passed over. With no project
// or no such unit the factor stays 1.0, so lengths count as metres.
void UnitConverter::readProject(const std::shared_ptr<IfcProject>& project) {
  m_lengthFactor = 1.0;
  if (!project || !project->m_UnitsInContext) return;
  for (const auto& unit : project->m_UnitsInContext->m_Units) {
    if (!isLengthUnit(unit)) continue;
    if (auto factor = lengthFactorOf(*this, unit, 0)) {
      m_lengthFactor = *factor;
      return;
    }
  }
}

// The leading :: picks the library's class; without it the name would mean this one.
BuildingModel::BuildingModel()
    : m_model(std::make_shared<::BuildingModel>()), m_units(std::make_shared<UnitConverter>()) {}

BuildingModel::~BuildingModel() {
  // Inverse attributes are weak, but forward ones form cycles through the relations: unlink them
  // so that the entities are freed with the model.
  clearIfcModel();
}

// Replaces all five hooks at once. The reader tests each before calling it; a null one skips its
// step, except that a null initModel makes the reader call clearIfcModel itself.
void BuildingModel::setCallbackFuncs(InitModelHook initModel, FindPrimaryHook findPrimary,
                                     InitUnitsHook initUnits, EraseHook checkErase,
                                     GlobalIdHook checkGlobalId) {
  m_initModel = initModel;
  m_findPrimary = findPrimary;
  m_initUnits = initUnits;
  m_checkErase = checkErase;
  m_checkGlobalId = checkGlobalId;
}

void BuildingModel::unsetCallbackFuncs() { setCallbackFuncs(nullptr, nullptr, nullptr, nullptr, nullptr); }

const std::map<int, std::shared_ptr<BuildingEntity>>& BuildingModel::getMapIfcEntities() const {
  return m_model->getMapIfcEntities();
}

std::shared_ptr<IfcProject> BuildingModel::getIfcProject() const { return m_model->getIfcProject(); }

// Also empties the material table, so once the reader has filled that table it clears only the
// library's model.
void BuildingModel::clearIfcModel() {
  m_model->clearIfcModel();
  m_materialProperties.clear();
  m_schema.clear();
  m_warnings = 0;
  // A null project resets the length factor to 1.0, so no unit carries over into the next load.
  if (m_units) m_units->readProject(nullptr);
}

}  // namespace VhIfcEngine
