#include "od/db/OdDbOpenTrace.h"

#include <algorithm>

namespace {

thread_local OdDbOpenTrace* t_innermost = nullptr;

void deduplicate(std::vector<OdDbStub*>& stubs) {
  std::sort(stubs.begin(), stubs.end());
  stubs.erase(std::unique(stubs.begin(), stubs.end()), stubs.end());
}

}  // namespace

OdDbOpenTrace::OdDbOpenTrace() : m_outer(t_innermost) { t_innermost = this; }

OdDbOpenTrace::~OdDbOpenTrace() {
  t_innermost = m_outer;
  if (m_outer != nullptr) m_outer->m_opened.insert(m_outer->m_opened.end(), m_opened.begin(), m_opened.end());
}

const std::vector<OdDbStub*>& OdDbOpenTrace::opened() {
  deduplicate(m_opened);
  return m_opened;
}

void OdDbOpenTrace::note(OdDbStub* pStub) {
  OdDbOpenTrace* trace = t_innermost;
  if (trace == nullptr) return;
  // A drawable opens itself and a few others again and again: repeats of the last are skipped
  // here, the rest once the list is read.
  if (!trace->m_opened.empty() && trace->m_opened.back() == pStub) return;
  trace->m_opened.push_back(pStub);
}
