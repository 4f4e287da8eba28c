#pragma once
// A host's structure catalogue as record chains, built step by step: each add() appends a record
// to the chain, and the calls after it fill that record. Records keep their addresses, so a test
// may spoil the chain afterwards. Uses only the public headers.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vhcad/vh_building.h"

class HostCatalogue {
public:
  HostCatalogue& add(int number, int kind, unsigned code) {
    vhThermStructureData r{};
    r.number = number;
    r.kind = static_cast<uint8_t>(kind);
    r.type = 1;
    r.linkKind = 255;
    r.value = 0.5;
    r.code = code;
    records.push_back(r);
    if (records.size() > 1) records[records.size() - 2].next = &records.back();
    return *this;
  }
  HostCatalogue& text(const char16_t* t) {
    std::u16string(t).copy(records.back().codeText, 255);
    return *this;
  }
  HostCatalogue& linkKind(uint8_t kind) {
    records.back().linkKind = kind;
    return *this;
  }
  HostCatalogue& secondFlag(bool set) {
    records.back().secondColorFlag = set ? 1 : 0;
    return *this;
  }
  HostCatalogue& color(uint32_t c) {
    records.back().color = c;
    return *this;
  }
  HostCatalogue& opaque(double thickness) {
    opaques.push_back(std::make_unique<vhOpaqueStructureData>());
    opaques.back()->thickness = thickness;
    records.back().subRecord = opaques.back().get();
    return *this;
  }
  // A layer at the end of the current record's opaque part.
  HostCatalogue& layer(double thickness, const char16_t* name) {
    layers.push_back(std::make_unique<vhStructureLayerData>());
    vhStructureLayerData* l = layers.back().get();
    *l = vhStructureLayerData{};
    l->thickness = thickness;
    std::u16string(name).copy(l->name, 255);
    auto* o = static_cast<vhOpaqueStructureData*>(records.back().subRecord);
    vhStructureLayerData** tail = &o->layers;
    while (*tail) tail = &(*tail)->next;
    *tail = l;
    return *this;
  }
  HostCatalogue& transparent(double width, double height) {
    transparents.push_back(std::make_unique<vhTranspStructureData>());
    vhTranspStructureData* t = transparents.back().get();
    *t = vhTranspStructureData{};
    t->referenceWidth = width;
    t->referenceHeight = height;
    t->stepHeight = 1.0;
    t->curtainFrameHeight = 1.0;
    records.back().subRecord = t;
    return *this;
  }
  vhThermStructureData* first() { return records.empty() ? nullptr : &records.front(); }

  std::deque<vhThermStructureData> records;
  std::vector<std::unique_ptr<vhOpaqueStructureData>> opaques;
  std::vector<std::unique_ptr<vhStructureLayerData>> layers;
  std::vector<std::unique_ptr<vhTranspStructureData>> transparents;
};
