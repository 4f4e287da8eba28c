/*
 * Each test runs against a freshly built stack: the host with the given texts first, then the
 * composed and initialized engine, then one document made by that engine.
 */
#pragma once
// A started engine with one plain document, for the input tests that need a drawing.

#include <gtest/gtest.h>

#include "document/vh_doc_base.h"
#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "od/ents/OdDbEntsModule.h"
#include "vhcad/vh_document.h"

class EngineDocumentTest : public ::testing::Test {
protected:
  explicit EngineDocumentTest(std::map<std::u16string, std::u16string> texts = {}) : host(std::move(texts)) {}
  void SetUp() override {
    composeEngine();
    registerStandInDeviceModules();
    ASSERT_TRUE(VhCadEngine::instance().initialize(nullptr, ScopedTestHost::callbacks(), buffer));
    odEntsInitialize();
    doc = static_cast<VhDocBase*>(vhCreateDocBase(u"", buffer));
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    // The document goes while the engine still runs; terminate then repeats until the engine
    // reports itself stopped, so no started engine reaches the next test.
    vhDestroyDocument(doc);
    while (VhCadEngine::instance().isInitialized()) VhCadEngine::instance().terminate();
  }

  ScopedTestHost host;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  VhDocBase* doc = nullptr;
};
