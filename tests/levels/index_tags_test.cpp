// Envelope face tags: their hash against their text, and a room's ceiling read by tag.
#include <gtest/gtest.h>

#include "level_model_fixture.h"
#include "levels/rooms/index_tags.h"
#include "rooms/vh_room_obj.h"

// The edge maps keyed by tag list their faces in the order of the texts' hashes, and the
// building data writes its junction bridges in that order.
TEST(IndexTags, ATagHashesAsItsText) {
  struct Case {
    EnvelopeFaceTag tag;
    const char16_t* text;
  };
  const Case cases[] = {
      {{EnvelopeFaceKind::kCeiling, -1}, u"c[-1]"},
      {{EnvelopeFaceKind::kCeiling, 0}, u"c[0]"},
      {{EnvelopeFaceKind::kFloor, 12}, u"f[12]"},
      {{EnvelopeFaceKind::kSlope, 101}, u"s[101]"},
      {{EnvelopeFaceKind::kSlope, -3}, u"s[-3]"},
      {{EnvelopeFaceKind::kSlope, INT32_MAX}, u"s[2147483647]"},
      {{EnvelopeFaceKind::kFloor, INT32_MIN}, u"f[-2147483648]"},
      {{}, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::hash<EnvelopeFaceTag>()(c.tag), std::hash<OdString>()(OdString(c.text)))
        << OdString(c.text).toUtf8();
  const EnvelopeFaceTag floor{EnvelopeFaceKind::kFloor, 2};
  EXPECT_EQ(floor.indexAs(EnvelopeFaceKind::kFloor), 2);
  EXPECT_EQ(floor.indexAs(EnvelopeFaceKind::kCeiling), kNoTagIndex);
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
  ASSERT_TRUE(readFaceTag(id, {EnvelopeFaceKind::kCeiling, -1}, whole));
  EXPECT_EQ(whole.structure, 8);
  EXPECT_EQ(whole.secondStructure, 4);
  EXPECT_EQ(whole.classValue, 0);
  FaceTagData first{};
  ASSERT_TRUE(readFaceTag(id, {EnvelopeFaceKind::kCeiling, 0}, first));
  EXPECT_EQ(first.structure, 12);
  EXPECT_DOUBLE_EQ(first.secondValue, 0.5);
  FaceTagData floor{};  // a tag of another kind reads as the room's own ceiling
  ASSERT_TRUE(readFaceTag(id, {EnvelopeFaceKind::kFloor, 0}, floor));
  EXPECT_EQ(floor.structure, 8);
  FaceTagData past{};
  EXPECT_FALSE(readFaceTag(id, {EnvelopeFaceKind::kCeiling, 5}, past));
  EXPECT_FALSE(readFaceTag(level, {EnvelopeFaceKind::kCeiling, 0}, past));  // a level is no room
  EXPECT_FALSE(readFaceTag(OdDbObjectId(), {EnvelopeFaceKind::kCeiling, 0}, past));
}
