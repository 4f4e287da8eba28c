// The host's AC check lists. A list's own failure (a joint key too long for the host's field,
// what waits for the roofs and the room envelope, memory) goes to the host's warning with the
// export's name, and the host gets no list; the platform's errors follow the exports' convention.
#include "document/ac_list_records.h"
#include "document/arch_export_guard.h"
#include "engine/vh_cad_engine.h"
#include "vhcad/vh_ac_lists.h"
#include "win/WinDebugOutput.h"

namespace {

template <class Build>
vhEntityData* acList(const char* name, vhDocHandle doc, Build&& build) {
  return onArchDocument(name, doc, static_cast<vhEntityData*>(nullptr), [&](VhArchDoc& d) -> vhEntityData* {
    try {
      return build(d);
    } catch (const AcListError& error) {
      const OdString text = OdString(name) + u": " + error.text;
      VhCadEngine::instance().reportHostError(text, nullptr);
      OutputDebugStringW((text + u"\n").c_str());
      return nullptr;
    }
  });
}

}  // namespace

VH_EXPORT vhEntityData* vhGetAcVerDivList(vhDocHandle doc) {
  return acList("vhGetAcVerDivList", doc, [](VhArchDoc& d) { return buildAcVerDivList(d); });
}

VH_EXPORT vhEntityData* vhGetAcVerFacadeList(vhDocHandle doc) {
  return acList("vhGetAcVerFacadeList", doc, [](VhArchDoc& d) { return buildAcVerFacadeList(d); });
}
