// The spatial queries on a small model: sites, buildings and storeys in the project's order,
// spaces of a storey without the nested ones, zones once each in order of first appearance.

#include <gtest/gtest.h>

#include <ifcpp/IFC4/include/IfcBuilding.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcSite.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcZone.h>

#include "ifc/model/vh_ifc_helper_functions.h"
#include "ifc_test_support.h"

namespace {

// A site with buildings B1 and B2 and a storey S0 the queries do not reach; B3 and storey P
// right under the project; spaces a, b on L1 (with d nested under a) and c on L2; zone Z1 groups
// b, c and d, zone Z2 groups a, and a plain group also holds a.
const char* const kSpatialModel = R"(ISO-10303-21;
HEADER;
FILE_DESCRIPTION((''),'2;1');
FILE_NAME('spatial.ifc','2026-01-02T03:04:05',(''),(''),'','Hand Writer','');
FILE_SCHEMA(('IFC4'));
ENDSEC;
DATA;
#90=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
#91=IFCUNITASSIGNMENT((#90));
#1=IFCPROJECT('0000000000000000000001',$,'P',$,$,$,$,$,#91);
#2=IFCSITE('0000000000000000000002',$,'S',$,$,$,$,$,.ELEMENT.,$,$,$,$,$);
#3=IFCBUILDING('0000000000000000000003',$,'B1',$,$,$,$,$,.ELEMENT.,$,$,$);
#4=IFCBUILDING('0000000000000000000004',$,'B2',$,$,$,$,$,.ELEMENT.,$,$,$);
#5=IFCBUILDING('0000000000000000000005',$,'B3',$,$,$,$,$,.ELEMENT.,$,$,$);
#6=IFCRELAGGREGATES('0000000000000000000006',$,$,$,#1,(#2,#5,#13));
#7=IFCRELAGGREGATES('0000000000000000000007',$,$,$,#2,(#3,#4,#14));
#10=IFCBUILDINGSTOREY('0000000000000000000010',$,'L1',$,$,$,$,$,.ELEMENT.,0.);
#11=IFCBUILDINGSTOREY('0000000000000000000011',$,'L2',$,$,$,$,$,.ELEMENT.,3.);
#12=IFCBUILDINGSTOREY('0000000000000000000012',$,'L3',$,$,$,$,$,.ELEMENT.,6.);
#13=IFCBUILDINGSTOREY('0000000000000000000013',$,'P',$,$,$,$,$,.ELEMENT.,9.);
#14=IFCBUILDINGSTOREY('0000000000000000000014',$,'S0',$,$,$,$,$,.ELEMENT.,12.);
#15=IFCRELAGGREGATES('0000000000000000000015',$,$,$,#3,(#10));
#16=IFCRELAGGREGATES('0000000000000000000016',$,$,$,#4,(#11));
#17=IFCRELAGGREGATES('0000000000000000000017',$,$,$,#5,(#12));
#20=IFCSPACE('0000000000000000000020',$,'a',$,$,$,$,$,.ELEMENT.,$,$);
#21=IFCSPACE('0000000000000000000021',$,'b',$,$,$,$,$,.ELEMENT.,$,$);
#22=IFCSPACE('0000000000000000000022',$,'c',$,$,$,$,$,.ELEMENT.,$,$);
#23=IFCSPACE('0000000000000000000023',$,'d',$,$,$,$,$,.ELEMENT.,$,$);
#24=IFCRELAGGREGATES('0000000000000000000024',$,$,$,#10,(#20,#21));
#25=IFCRELAGGREGATES('0000000000000000000025',$,$,$,#11,(#22));
#26=IFCRELAGGREGATES('0000000000000000000026',$,$,$,#20,(#23));
#30=IFCZONE('0000000000000000000030',$,'Z1',$,$,$);
#31=IFCZONE('0000000000000000000031',$,'Z2',$,$,$);
#32=IFCGROUP('0000000000000000000032',$,'G',$,$);
#33=IFCRELASSIGNSTOGROUP('0000000000000000000033',$,$,$,(#21,#22,#23),$,#30);
#34=IFCRELASSIGNSTOGROUP('0000000000000000000034',$,$,$,(#20),$,#32);
#35=IFCRELASSIGNSTOGROUP('0000000000000000000035',$,$,$,(#20),$,#31);
ENDSEC;
END-ISO-10303-21;
)";

template <class T>
std::string names(const std::vector<std::shared_ptr<T>>& objects) {
  std::string out;
  for (const auto& o : objects) out += (out.empty() ? "" : " ") + ifctest::utf8(VhIfcEngine::toOdString(o->m_Name));
  return out;
}

}  // namespace

TEST(VhIfcHelperFunctions, SpatialStructureInOrder) {
  const ifctest::Loaded loaded = ifctest::loadText(kSpatialModel);
  const auto project = loaded.model->getIfcProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(names(VhIfcHelperFunctions::getIfcSites(project)), "S");
  EXPECT_EQ(names(VhIfcHelperFunctions::getIfcBuildings(project)), "B1 B2 B3");
  const auto storeys = VhIfcHelperFunctions::getIfcBuildingStories(project);
  EXPECT_EQ(names(storeys), "L1 L2 L3 P");
  ASSERT_EQ(storeys.size(), 4u);
  EXPECT_EQ(names(VhIfcHelperFunctions::getIfcSpaces(storeys[0])), "a b");
  EXPECT_EQ(names(VhIfcHelperFunctions::getIfcZones({storeys[0], nullptr, storeys[1]})), "Z2 Z1");
  EXPECT_EQ(names(VhIfcHelperFunctions::getIfcZones({storeys[1]})), "Z1");
  EXPECT_TRUE(VhIfcHelperFunctions::getIfcSites(nullptr).empty());
  EXPECT_TRUE(VhIfcHelperFunctions::getIfcBuildingStories(nullptr).empty());
}
