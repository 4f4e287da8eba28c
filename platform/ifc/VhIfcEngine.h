#pragma once
// The IFC reader: STEP files of the IFC4 and IFC2x3 schemas read into the schema classes of
// Debian's libifcplusplus (IfcWall, m_Name, m_HasOpenings_inverse, ...), behind a facade of our
// own. The library's own names (BuildingModel, ReaderSTEP, StatusCallback, UnitConverter) are
// global; ours live in the namespace VhIfcEngine.
//
// The load is ours too: the library's file loader changes the process locale and reports broken
// files as loaded. ReaderSTEP::LoadModelFromFile splits the file into entity lines, creates each
// entity, reads the arguments on the thread pool (every worker under its own C.UTF-8 locale, the
// process locale untouched), links inverse attributes and fills the cache, and refuses a file
// it cannot read whole with an OdError naming the fault, leaving the model empty.
//
// Messages to the StatusCallback function: type 2 carries the progress (0 to 1, rising), type 3 a
// text naming the running step, type 5 a warning (an entity class the schema does not know is
// skipped with a warning). They come on the loading thread, never from a worker.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "od/base/OdString.h"

class BuildingModel;
class BuildingEntity;
class UnitConverter;
class IfcProject;
class ReaderSTEP;

namespace VhIfcEngine {

class BuildingModel;
class ReaderSTEP;

// Material properties that IFC2x3 writes as entities of their own (IfcGeneralMaterialProperties,
// IfcHygroscopicMaterialProperties, IfcThermalMaterialProperties): the library has no class for
// them, so the load keeps their values here, by the entity number of their IfcMaterial.
struct MaterialProperties {
  std::optional<double> massDensity;
  std::optional<double> upperVaporResistanceFactor;
  std::optional<double> lowerVaporResistanceFactor;
  std::optional<double> specificHeatCapacity;
  std::optional<double> thermalConductivity;
};
using MaterialPropertyTable = std::map<int, MaterialProperties>;

// A message from the reader to whoever watches the load.
struct Message {
  enum Type { kProgressValue = 2, kProgressText = 3, kWarning = 5 };
  int type = kProgressText;
  double progress = -1;  // 0..1 for type 2, -1 otherwise
  std::wstring text;
};

class StatusCallback {
public:
  using MessageFunction = void (*)(void* context, std::shared_ptr<Message> message);
  virtual ~StatusCallback() = default;
  void setMessageCallBack(void* context, MessageFunction function) {
    m_context = context;
    m_function = function;
  }
  void unsetMessageCallBack() { setMessageCallBack(nullptr, nullptr); }

protected:
  void sendMessage(int type, double progress, const std::wstring& text) const;

private:
  void* m_context = nullptr;
  MessageFunction m_function = nullptr;
};

// The SI prefixes' factors by the library's enumeration order of IfcSIPrefix.
using PrefixMap = std::map<int, double>;

// The model's length unit in metres, read from the project's units (an SI unit with its prefix or
// a conversion-based unit such as the foot).
class UnitConverter {
public:
  void setPrefixMap(void (*init)(PrefixMap&)) {
    m_prefixes.clear();
    if (init) init(m_prefixes);
  }
  // Reads the length unit of the project; without one the factor is 1.
  void readProject(const std::shared_ptr<IfcProject>& project);
  double getLengthInMeterFactor() const { return m_lengthFactor; }
  double prefixFactor(int prefix) const;

private:
  PrefixMap m_prefixes;
  double m_lengthFactor = 1.0;
};

// A loaded model: the library's model (entities by number, project, inverse attributes) and what
// our load adds (units, the IFC2x3 material properties).
class BuildingModel {
public:
  using InitModelHook = void (*)(BuildingModel&);
  using FindPrimaryHook = void (*)(BuildingModel&);
  using InitUnitsHook = void (*)(BuildingModel&);
  using EraseHook = bool (*)(const std::shared_ptr<BuildingEntity>&);
  using GlobalIdHook = bool (*)(const std::shared_ptr<BuildingEntity>&);

  BuildingModel();
  ~BuildingModel();
  BuildingModel(const BuildingModel&) = delete;
  BuildingModel& operator=(const BuildingModel&) = delete;

  void setCallbackFuncs(InitModelHook initModel, FindPrimaryHook findPrimary,
                        InitUnitsHook initUnits, EraseHook checkErase, GlobalIdHook checkGlobalId);
  void unsetCallbackFuncs();

  // Entities by their instance number; empty before a load and after a refused one.
  const std::map<int, std::shared_ptr<BuildingEntity>>& getMapIfcEntities() const;
  std::shared_ptr<IfcProject> getIfcProject() const;
  std::shared_ptr<UnitConverter>& getUnitConverter() { return m_units; }
  const std::shared_ptr<UnitConverter>& getUnitConverter() const { return m_units; }
  const MaterialPropertyTable& materialProperties() const { return m_materialProperties; }
  // The FILE_SCHEMA identifier the model was read as ("IFC2X3", "IFC4", ...), empty when empty.
  const std::wstring& schema() const { return m_schema; }
  int warningCount() const { return m_warnings; }

  // Empties the model: entities, project, units and material properties.
  void clearIfcModel();

  // The library's model, for what the facade does not wrap.
  const std::shared_ptr<::BuildingModel>& library() const { return m_model; }

private:
  friend class ReaderSTEP;
  friend struct Ifc4HelperFunctions;
  std::shared_ptr<::BuildingModel> m_model;
  std::shared_ptr<UnitConverter> m_units;
  MaterialPropertyTable m_materialProperties;
  std::wstring m_schema;
  int m_warnings = 0;
  InitModelHook m_initModel = nullptr;
  FindPrimaryHook m_findPrimary = nullptr;
  InitUnitsHook m_initUnits = nullptr;
  EraseHook m_checkErase = nullptr;
  GlobalIdHook m_checkGlobalId = nullptr;
};

// The five texts of the file's header.
struct STEPdata {
  std::wstring description;        // FILE_DESCRIPTION's descriptions, joined by a blank
  std::wstring name;               // FILE_NAME's name
  std::wstring timeStamp;          // FILE_NAME's time stamp
  std::wstring originatingSystem;  // FILE_NAME's originating system
  std::wstring schema;             // FILE_SCHEMA's identifiers, joined by a blank
  const std::wstring& text(int index) const;
};

class ReaderSTEP : public StatusCallback {
public:
  // One entity line of the DATA section ("#12=IFCWALL(...)", blanks outside strings removed),
  // split but not yet made into an entity.
  struct EntityLine {
    int id = 0;
    std::string text;
    std::size_t classEnd = 0;  // the class name is text[classBegin, classEnd)
    std::size_t classBegin = 0;
    std::string_view className() const {
      return std::string_view(text).substr(classBegin, classEnd - classBegin);
    }
    std::string_view arguments() const { return std::string_view(text).substr(classEnd); }
  };
  using CreateHook = std::shared_ptr<BuildingEntity> (*)(ReaderSTEP&, const EntityLine&,
                                                         std::string& arguments);
  // Called once the model holds its entities, with them in id order.
  using CompatibilityHook = void (*)(BuildingModel&, const std::vector<BuildingEntity*>& entities);
  using CompatibilityArgsHook = bool (*)(BuildingModel&, const EntityLine&);

  ReaderSTEP();
  ~ReaderSTEP() override;

  void setCallbackFuncs(CreateHook createEntity, CompatibilityHook compatibility,
                        CompatibilityArgsHook compatibilityArgs);
  void unsetCallbackFuncs();

  // Reads the file into `model` (a new model when it is null). Throws OdError and leaves the
  // model empty when the file is missing, is not an ISO-10303-21 file, has no DATA section, is of
  // a schema this reader does not read, is cut short, refers to an entity it does not hold or
  // holds none.
  STEPdata LoadModelFromFile(const std::wstring& path, std::shared_ptr<BuildingModel>& model);
  // The same for the text of a file; `origin` names it in the errors.
  STEPdata LoadModelFromText(const std::string& content, std::shared_ptr<BuildingModel>& model,
                             const std::wstring& origin);

  // The library's reader, for the hooks.
  ::ReaderSTEP& library() { return *m_reader; }
  // A warning of the load; safe from the workers, sent on the loading thread.
  void warn(const std::wstring& text);

private:
  std::unique_ptr<::ReaderSTEP> m_reader;
  CreateHook m_create = nullptr;
  CompatibilityHook m_compatibility = nullptr;
  CompatibilityArgsHook m_compatibilityArgs = nullptr;
  BuildingModel* m_loading = nullptr;
  std::mutex m_warningsMutex;
  std::vector<std::wstring> m_pendingWarnings;
  void sendWarnings();
};

// The steps of the load that the model and reader call back, one real step each.
struct Ifc4HelperFunctions {
  // Empties the library model before a load.
  static void InitIfcModel(BuildingModel& model);
  // Finds the project among the entities (the first IfcProject).
  static void FindPrimaryEntities(BuildingModel& model);
  // Makes the unit converter and reads the project's length unit into it.
  static void InitUnitConverter(BuildingModel& model);
  // True for an entity the load drops: one the library made but could not fill.
  static bool CheckEraseEntity(const std::shared_ptr<BuildingEntity>& entity);
  // False (and a warning) for a rooted entity without a GlobalId. Called from the workers.
  static bool CheckEntityGlobalId(const std::shared_ptr<BuildingEntity>& entity);
  // The SI prefix factors (EXA 1e18 ... ATTO 1e-18) in the library's enumeration order.
  static void InitPrefixMap(PrefixMap& prefixes);
  // Makes one entity from its line through the library; an unknown class warns and gives null.
  // Called from the workers, several lines at once.
  static std::shared_ptr<BuildingEntity> CreateEntityObject(ReaderSTEP& reader,
                                                            const ReaderSTEP::EntityLine& line,
                                                            std::string& arguments);
  // After reading: a shape representation without identifier whose type is a 3D body is "Body"
  // (some writers leave the identifier of roof slabs and doors empty).
  static void ApplyBackwardCompatibility(BuildingModel& model, const std::vector<BuildingEntity*>& entities);
  // Before creating: takes the IFC2x3 material property lines into the model's table (true: the
  // line is consumed and makes no entity).
  static bool ApplyBackwardCompatibilityArgs(BuildingModel& model,
                                             const ReaderSTEP::EntityLine& line);
};

// A text of the library (IfcLabel, IfcText, IfcIdentifier, ... or a plain wide string) as OdString.
OdString toOdString(const std::wstring& text);
template <class Text>
OdString toOdString(const std::shared_ptr<Text>& text) {
  return text ? toOdString(text->m_value) : OdString();
}

}  // namespace VhIfcEngine
