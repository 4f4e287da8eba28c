// The steps of the load that the model and the reader call back.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/model/UnknownEntityException.h>
#include <ifcpp/reader/ReaderSTEP.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRoot.h>
#include <ifcpp/IFC4/include/IfcShapeRepresentation.h>

#include "ifc/VhIfcBlocks.h"
#include "ifc/VhIfcEngine.h"
#include "ifc/VhIfcStepText.h"
#include "od/thread/OdParallelForEach.h"

namespace VhIfcEngine {

void Ifc4HelperFunctions::InitIfcModel(BuildingModel& model) { model.clearIfcModel(); }

void Ifc4HelperFunctions::FindPrimaryEntities(BuildingModel& model) {
  if (model.m_model->getIfcProject()) return;
  for (const auto& [id, entity] : model.getMapIfcEntities()) {
    if (auto project = std::dynamic_pointer_cast<IfcProject>(entity)) {
      model.m_model->setIfcProject(project);
      return;
    }
  }
}

void Ifc4HelperFunctions::InitUnitConverter(BuildingModel& model) {
  if (!model.m_units) {
    model.m_units = std::make_shared<UnitConverter>();
    model.m_units->setPrefixMap(&InitPrefixMap);
  }
  model.m_units->readProject(model.getIfcProject());
}

bool Ifc4HelperFunctions::CheckEraseEntity(const std::shared_ptr<BuildingEntity>& entity) {
  // A rooted object stays, partly read, so that the relations naming it still find it; a
  // resource entity (a point, a profile) read wrongly would only give wrong geometry.
  return !std::dynamic_pointer_cast<IfcRoot>(entity);
}

bool Ifc4HelperFunctions::CheckEntityGlobalId(const std::shared_ptr<BuildingEntity>& entity) {
  auto root = std::dynamic_pointer_cast<IfcRoot>(entity);
  return !root || (root->m_GlobalId && !root->m_GlobalId->m_value.empty());
}

void Ifc4HelperFunctions::InitPrefixMap(PrefixMap& prefixes) {
  // EXA, PETA, TERA, GIGA, MEGA, KILO, HECTO, DECA, DECI, CENTI, MILLI, MICRO, NANO, PICO, FEMTO,
  // ATTO.
  static const int kExponents[] = {18, 15, 12, 9, 6, 3, 2, 1, -1, -2, -3, -6, -9, -12, -15, -18};
  prefixes.clear();
  for (int i = 0; i < 16; ++i) prefixes[i] = std::pow(10.0, kExponents[i]);
}

std::shared_ptr<BuildingEntity> Ifc4HelperFunctions::CreateEntityObject(
    ReaderSTEP& reader, const ReaderSTEP::EntityLine& line, std::string& arguments) {
  std::pair<std::string, shared_ptr<BuildingEntity>> made;
  try {
    reader.library().readSingleStepLine(line.text, made);
  } catch (const UnknownEntityException&) {
    const std::string_view name = line.className();
    reader.warn(L"#" + std::to_wstring(line.id) + L": the class " +
                std::wstring(name.begin(), name.end()) +
                L" is not in the schema; the entity is skipped");
    return nullptr;
  }
  arguments = std::move(made.first);
  return made.second;
}

void Ifc4HelperFunctions::ApplyBackwardCompatibility(BuildingModel&, const std::vector<BuildingEntity*>& entities) {
  static const wchar_t* const kBodyTypes[] = {L"SweptSolid",   L"Brep", L"SurfaceModel",
                                             L"Tessellation", L"Clipping", L"CSG",
                                             L"AdvancedBrep"};
  // Each representation is mended on its own, so the entities are visited in blocks on the pool:
  // a serial walk waits on every entity's memory in turn. A small model's walk (some microseconds)
  // stays on the calling thread, which may be finishing the model beside the inverse linking.
  struct Block {
    std::size_t begin = 0, end = 0;
  };
  const auto blocks = blocksOf<Block>(0, entities.size(), 4096);
  odParallelForEach(blocks, [&](const Block& block) {
    for (std::size_t i = block.begin; i < block.end; ++i) {
      if (std::strcmp(entities[i]->className(), "IfcShapeRepresentation") != 0) continue;
      auto* representation = dynamic_cast<IfcShapeRepresentation*>(entities[i]);
      if (!representation || !representation->m_RepresentationType) continue;
      const auto& identifier = representation->m_RepresentationIdentifier;
      if (identifier && !identifier->m_value.empty()) continue;
      const std::wstring& type = representation->m_RepresentationType->m_value;
      for (const wchar_t* body : kBodyTypes) {
        if (type == body) {
          representation->m_RepresentationIdentifier = std::make_shared<IfcLabel>(L"Body");
          break;
        }
      }
    }
  });
}

namespace {

std::optional<double> realArgument(const std::string& token) {
  std::string value = token;
  // A typed value ("IFCREAL(0.8)") is read by its number.
  if (auto open = value.find('('); open != std::string::npos && value.back() == ')')
    value = value.substr(open + 1, value.size() - open - 2);
  if (value.empty() || value == "$" || value == "*") return std::nullopt;
  // The C locale's strtod: these lines are read on the loading thread under the reader's locale.
  char* end = nullptr;
  double v = std::strtod(value.c_str(), &end);
  if (end == value.c_str() || !std::isfinite(v)) return std::nullopt;
  return v;
}

int referenceArgument(const std::string& token) {
  if (token.size() < 2 || token[0] != '#') return 0;
  return std::atoi(token.c_str() + 1);
}

}  // namespace

bool Ifc4HelperFunctions::ApplyBackwardCompatibilityArgs(BuildingModel& model,
                                                         const ReaderSTEP::EntityLine& line) {
  enum Kind { kGeneral, kHygroscopic, kThermal };
  Kind kind;
  const std::string_view name = line.className();
  if (name == "IFCGENERALMATERIALPROPERTIES") kind = kGeneral;
  else if (name == "IFCHYGROSCOPICMATERIALPROPERTIES") kind = kHygroscopic;
  else if (name == "IFCTHERMALMATERIALPROPERTIES") kind = kThermal;
  else return false;
  const auto args = stepTopLevelItems(line.arguments());
  auto arg = [&args](std::size_t i) { return i < args.size() ? realArgument(args[i]) : std::nullopt; };
  const int material = args.empty() ? 0 : referenceArgument(args[0]);
  if (material <= 0) return true;
  MaterialProperties& properties = model.m_materialProperties[material];
  auto keep = [](std::optional<double>& field, std::optional<double> value) {
    if (value) field = value;
  };
  switch (kind) {
    case kGeneral:  // Material, MolecularWeight, Porosity, MassDensity
      keep(properties.massDensity, arg(3));
      break;
    case kHygroscopic:  // Material, UpperVaporResistanceFactor, LowerVaporResistanceFactor, ...
      keep(properties.upperVaporResistanceFactor, arg(1));
      keep(properties.lowerVaporResistanceFactor, arg(2));
      break;
    case kThermal:  // Material, SpecificHeatCapacity, BoilingPoint, FreezingPoint, ThermalConductivity
      keep(properties.specificHeatCapacity, arg(1));
      keep(properties.thermalConductivity, arg(4));
      break;
  }
  return true;
}

}  // namespace VhIfcEngine
