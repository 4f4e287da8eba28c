// Index tags of envelope faces: the table of texts and patterns, and a room's ceiling read by tag.
#include <gtest/gtest.h>

#include "level_model_fixture.h"
#include "levels/rooms/index_tags.h"
#include "rooms/vh_room_obj.h"

TEST(IndexTags, ParseTable) {
  struct Case {
    const char* text;
    const char* pattern;
    std::int32_t index;
  };
  const Case cases[] = {
      {"s[12]", kSlopeTagPattern, 12},     {"s[101]", kSlopeTagPattern, 101}, {"c[-1]", kCeilingTagPattern, -1},
      {"c[+3]", kCeilingTagPattern, 3},    {"f[2]", kFloorTagPattern, 2},     {"f[2]", kCeilingTagPattern, kNoTagIndex},
      {"c[]", kCeilingTagPattern, kNoTagIndex}, {"c[1.5]", kCeilingTagPattern, kNoTagIndex},
      {"xc[1]", kCeilingTagPattern, kNoTagIndex}, {"c[1] ", kCeilingTagPattern, kNoTagIndex},
      {"c[99999999999]", kCeilingTagPattern, INT32_MAX}, {"c[1]", "^c\\[(", kNoTagIndex},
      {"c[1]", "^c\\[[0-9]+\\]$", kNoTagIndex},
  };
  for (const Case& c : cases) EXPECT_EQ(parseIndexTag(c.text, c.pattern), c.index) << c.text << " " << c.pattern;
}

TEST_F(LevelModel, AFaceTagReadsTheRoomsCeilingOrItsPart) {
  const OdDbObjectId id = addRoom({1, 1});
  VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
  room->setCeilingFromLevel(false);
  room->setCeilingStructureKey(8);
  room->setCeilingStructureKey2(4);
  RoomSlabPart part(id, false);
  part.fromLevel = false;
  part.structureKey = 12;
  part.furtherValue = 0.5;
  room->appendPart(false, part);
  FaceTagData whole{};
  ASSERT_TRUE(readFaceTag(id, OdString(u"c[-1]"), whole));
  EXPECT_EQ(whole.structure, 8);
  EXPECT_EQ(whole.secondStructure, 4);
  EXPECT_EQ(whole.classValue, 0);
  FaceTagData first{};
  ASSERT_TRUE(readFaceTag(id, OdString(u"c[0]"), first));
  EXPECT_EQ(first.structure, 12);
  EXPECT_DOUBLE_EQ(first.secondValue, 0.5);
  FaceTagData past{};
  EXPECT_FALSE(readFaceTag(id, OdString(u"c[5]"), past));
  EXPECT_FALSE(readFaceTag(level, OdString(u"c[0]"), past));  // a level is no room
  EXPECT_FALSE(readFaceTag(OdDbObjectId(), OdString(u"c[0]"), past));
}
