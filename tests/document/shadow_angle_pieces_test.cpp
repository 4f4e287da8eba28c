// The external-source stage cuts each record's scan into pieces of azimuths that its threads
// share, all records of the four lists at once: on the shadow bench's street (100 windows and
// 4 walls against 200 buildings and trees) the angles it gives on one and on eight threads are
// those of each record scanned whole, one after another.
#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "shadows/vh_shadow_calculator.h"
#include "shadows/vh_shadow_calculator_private.h"
#include "shadows/vh_shadow_settings.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"

namespace {

class ShadowAnglePieces : public DocumentTest {};

// Every record's angles, month by month, in the lists' order.
std::vector<std::vector<double>> anglesOf(VhShadowCalculatorPrivate& c) {
  std::vector<std::vector<double>> out;
  const auto add = [&](const ShadowData& r) {
    for (const ShadowMonthResult& m : r.months) out.push_back(m.angles);
  };
  for (const ShadowData& r : c.walls()) add(r);
  for (const ShadowData& r : c.frameGuests()) add(r);
  for (const ShadowData& r : c.skylights()) add(r);
  for (const ShadowData& r : c.roofSlopes()) add(r);
  return out;
}

template <class List>
void clear(const List& records) {
  for (auto& r : const_cast<List&>(records))
    for (ShadowMonthResult& m : r.months) m.angles.clear();
}

void clearAngles(VhShadowCalculatorPrivate& c) {
  clear(c.walls());
  clear(c.frameGuests());
  clear(c.skylights());
  clear(c.roofSlopes());
}

}  // namespace

TEST_F(ShadowAnglePieces, TheStageInPiecesGivesWhatEachRecordScannedWholeGives) {
  const std::string dwg = path("street.dwg").toUtf8();
  ASSERT_EQ(std::system((std::string(VHSAMPLE_TOOL) + " building " + VH_EXAMPLES + "/shadow-street.txt " + dwg +
                         " > /dev/null")
                            .c_str()),
            0);
  HostCatalogue catalogue;
  catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
  catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"floor");
  catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
  catalogue.add(1, 6, 601).transparent(1.2, 1.0);
  auto* doc = dynamic_cast<VhArchDoc*>(
      static_cast<VhDocBase*>(vhCreateDoc(path("street.dwg").c_str(), catalogue.first(), nullptr, nullptr, buffer)));
  ASSERT_NE(doc, nullptr) << text(buffer);
  VhShadowCalculatorPrivate& c = doc->shadowCalculator().impl();
  {
    // Step 1 over -90 .. 90 (scans of 181 azimuths, and narrower ones through the reveals).
    VhShadowSettingsPtr settings = VhShadowSettings::cast(c.settingsId().openObject(OdDb::kForWrite).get());
    ASSERT_FALSE(settings.isNull());
    settings->setAzimuthRange(-90, 90, 1);
  }
  ASSERT_TRUE(c.extractEntitiesToAnalize());
  ASSERT_EQ(c.frameGuests().size(), 100u);
  ASSERT_EQ(c.walls().size(), 4u);

  const ShadowAzimuthRange range = c.azimuthRange();
  const auto whole = [&] {
    for (ShadowData& r : const_cast<std::list<ShadowWallData>&>(c.walls())) c.computeExternalSources(r, range);
    for (ShadowData& r : const_cast<std::list<ShadowFrameGuestData>&>(c.frameGuests()))
      c.computeExternalSources(r, range);
    for (ShadowData& r : const_cast<std::list<ShadowSkylightData>&>(c.skylights())) c.computeExternalSources(r, range);
    for (ShadowData& r : const_cast<std::list<ShadowRoofSlopeData>&>(c.roofSlopes()))
      c.computeExternalSources(r, range);
    return anglesOf(c);
  };
  const std::vector<std::vector<double>> expected = whole();
  std::size_t blocked = 0;
  for (const std::vector<double>& month : expected)
    for (const double a : month) blocked += a > 0.0;
  ASSERT_GT(blocked, 10000u) << "the street hides some sky";

  for (const std::size_t threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    oneapi::tbb::global_control workers(oneapi::tbb::global_control::max_allowed_parallelism, threads);
    clearAngles(c);
    ASSERT_TRUE(c.computeBlockageAngleByExternalSource());
    EXPECT_EQ(anglesOf(c), expected);
  }
  vhDestroyDocument(doc);
}
