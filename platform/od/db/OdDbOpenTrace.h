#pragma once
// The objects one thread opens by id while a trace lives on it: a drawing that wants to know
// what else a drawable reads while it draws (its layer, its storey, a neighbour) holds a trace
// around the draw. Traces nest: the innermost one notes the opens and hands them on to the one
// around it when it ends. Other threads' opens are not seen.

#include <vector>

struct OdDbStub;

class OdDbOpenTrace {
public:
  OdDbOpenTrace();
  ~OdDbOpenTrace();
  OdDbOpenTrace(const OdDbOpenTrace&) = delete;
  OdDbOpenTrace& operator=(const OdDbOpenTrace&) = delete;

  // Every object opened since the trace began, each once, in no particular order.
  const std::vector<OdDbStub*>& opened();

  // Called by the database for every open by id that succeeds.
  static void note(OdDbStub* pStub);

private:
  OdDbOpenTrace* m_outer;
  std::vector<OdDbStub*> m_opened;
};
