#pragma once
// A started engine's document with a command input context over a scripted stream: the tests of
// the context's own requests share it.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine_document_fixture.h"
#include "input/ex_db_command_context.h"
#include "script_io.h"

class ScriptedContextTest : public EngineDocumentTest {
protected:
  explicit ScriptedContextTest(std::map<std::u16string, std::u16string> texts = {})
      : EngineDocumentTest(std::move(texts)) {}
  void SetUp() override {
    EngineDocumentTest::SetUp();
    ctx = ExDbCommandContext::createObject();
    ctx->reset(&io, doc->database());
  }
  void TearDown() override {
    ctx.release();
    EngineDocumentTest::TearDown();
  }
  // The next answers, with what earlier requests left recorded forgotten.
  void answer(std::vector<Answer> answers) {
    io.script.assign(answers.begin(), answers.end());
    io.prompts.clear();
    io.messages.clear();
  }

  ScriptIO io;
  ExDbCommandContextPtr ctx;
};
