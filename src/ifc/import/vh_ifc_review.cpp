// The host's review of the preprocessed data: material layers (or the packages of walls, slabs
// and roofs), the packages of doors and windows, and the spaces with the zones. Each group goes
// to its callback as a chain of host records that the host edits in place; the answers are
// written back, and the zones become exactly those the host answers.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "od/base/OdError.h"

namespace {

// A chain of host records the engine built, freed with it. The engine keeps its own list of the
// records: what the host does to their links inside its callback changes neither what is read
// back nor what is freed.
class HostChain {
public:
  using Free = void (*)(vhEntityData*);
  explicit HostChain(Free free) : free_(free) {}
  ~HostChain() { clear(); }
  HostChain(const HostChain&) = delete;
  HostChain& operator=(const HostChain&) = delete;

  // Builds the chain; a record that cannot be made (memory) leaves the chain empty.
  void build(const std::function<void(const std::function<void(vhEntityData*)>&)>& each) {
    try {
      each([this](vhEntityData* record) { append(record); });
    } catch (const OdError&) {
      clear();
    }
  }
  vhEntityData* head() const { return records_.empty() ? nullptr : records_.front(); }
  const std::vector<vhEntityData*>& records() const { return records_; }
  void clear() {
    for (vhEntityData* record : records_) {
      record->next = nullptr;
      free_(record);
    }
    records_.clear();
  }

private:
  void append(vhEntityData* record) {
    if (!record) return;
    record->next = nullptr;
    if (!records_.empty()) records_.back()->next = record;
    records_.push_back(record);
  }
  Free free_;
  std::vector<vhEntityData*> records_;
};

// Each record's payload, in order.
template <class Payload, class Visit>
void forEachPayload(const std::vector<vhEntityData*>& records, Visit visit) {
  for (vhEntityData* record : records)
    if (record->payload) visit(*record, *static_cast<const Payload*>(record->payload));
}

// The host's own chain, read along its links.
template <class Payload, class Visit>
void forEachHostPayload(vhEntityData* head, Visit visit) {
  for (vhEntityData* record = head; record; record = record->next)
    if (record->payload) visit(*record, *static_cast<const Payload*>(record->payload));
}

void releaseToHost(vhEntityData* chain) {
  if (chain) VhCadEngine::instance().releaseHostResultList(chain);
}

}  // namespace

void VhIfcDataReader::exchangeWithHost(std::uint8_t& flag) {
  std::uint8_t cancel = 0;
  auto writePackagesBack = [this](const HostChain& chain) {
    forEachPayload<vhIfcThermalPackageData>(chain.records(), [this](const vhEntityData&, const vhIfcThermalPackageData& payload) {
      for (const PackagePtr& package : thermalPackages)
        if (package->id == payload.id) {
          package->vhSetEntityData(&payload);
          break;
        }
    });
  };
  auto packagesOfKinds = [this](HostChain& chain, std::initializer_list<std::uint8_t> kinds) {
    chain.build([&](const auto& add) {
      for (const PackagePtr& package : thermalPackages)
        if (std::find(kinds.begin(), kinds.end(), package->elementKind) != kinds.end()) add(package->vhGetEntityData());
    });
  };

  if (callbacks.exchangeMaterialLayers) {
    flag = 0;
    HostChain layers(&freeEntityData);
    layers.build([&](const auto& add) {
      for (const auto& [key, layer] : materialLayers) add(layer->vhGetEntityData());
    });
    cancel = 0;
    {
      const HostCallbackFence fence;
      callbacks.exchangeMaterialLayers(layers.head(), &cancel, &flag);
    }
    if (cancel) throw userCancelledException();
    forEachPayload<vhIfcMaterialLayerData>(layers.records(), [this](const vhEntityData&, const vhIfcMaterialLayerData& p) {
      const ThermalLayerKey key{static_cast<std::uint64_t>(static_cast<std::int64_t>(p.id)),
                                static_cast<std::uint64_t>(std::llround(p.thickness * 1000.0))};
      if (auto it = materialLayers.find(key); it != materialLayers.end()) it->second->vhSetEntityData(&p);
    });
  } else if (callbacks.exchangeThermalPackages) {
    HostChain packages(&freeThermalPackageRecord);
    packagesOfKinds(packages, {1, 2, 3});
    cancel = 0;
    {
      const HostCallbackFence fence;
      callbacks.exchangeThermalPackages(packages.head(), &cancel);
    }
    if (cancel) throw userCancelledException();
    writePackagesBack(packages);
  }

  if (callbacks.exchangeOpeningPackages) {
    HostChain openings(&freeThermalPackageRecord);
    packagesOfKinds(openings, {5, 6});
    if (openings.head()) {
      cancel = 0;
      {
        const HostCallbackFence fence;
        callbacks.exchangeOpeningPackages(openings.head(), &cancel);
      }
      if (cancel) throw userCancelledException();
      writePackagesBack(openings);
    }
  }

  vhEntityData* answered = nullptr;
  {
    HostChain spaces(&freeEntityData);
    HostChain zoneRecords(&freeEntityData);
    spaces.build([&](const auto& add) {
      for (const auto& [id, record] : spaceRecords) add(record->vhGetEntityData());
    });
    zoneRecords.build([&](const auto& add) {
      for (const auto& [id, zone] : zones) add(zone->vhGetEntityData());
    });
    if (callbacks.exchangeZonesAndSpaces) {
      cancel = 0;
      {
        const HostCallbackFence fence;
        answered = callbacks.exchangeZonesAndSpaces(zoneRecords.head(), spaces.head(), &cancel);
      }
      if (cancel) {
        releaseToHost(answered);
        throw userCancelledException();
      }
    }
    forEachPayload<vhIfcSpaceData>(spaces.records(), [this](const vhEntityData&, const vhIfcSpaceData& payload) {
      if (auto it = spaceRecords.find(payload.productId); it != spaceRecords.end()) it->second->vhSetEntityData(&payload);
    });
  }

  zones.clear();
  forEachHostPayload<vhIfcZoneData>(answered, [this](const vhEntityData& record, const vhIfcZoneData& payload) {
    if (zones.count(payload.id)) return;
    auto zone = std::make_shared<VhIfcZoneData>();
    zone->id = payload.id;
    zone->name = OdString::fromBounded(payload.name, VH_IFC_NAME_UNITS - 1);
    zone->value = payload.value;
    zone->intValue = payload.intValue;
    zone->guid = OdString::fromBounded(record.name, VH_IFC_TAG_UNITS - 1);
    zones.emplace(payload.id, std::move(zone));
  });
  releaseToHost(answered);
}
