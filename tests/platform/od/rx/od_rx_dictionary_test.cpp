// Dictionaries of variant values, as device properties use them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rx_test_classes.h"
#include "od/rx/OdRxDictionary.h"
#include "od/rx/OdRxVariantValue.h"

namespace {

using Dictionary = RxPlatformTest;

// Collects the keys in iteration order as UTF-8 strings, so one comparison checks which entries
// exist and where they stand.
std::vector<std::string> keysOf(const OdRxDictionary& dict) {
  std::vector<std::string> keys;
  for (auto it = dict.newIterator(); !it->done(); it->next()) keys.push_back(it->getKey().toUtf8());
  return keys;
}

TEST_F(Dictionary, KeepsInsertionOrderThroughReplaceAndRemove) {
  OdRxDictionaryPtr dict = odrxCreateRxDictionary();
  dict->putAt("WindowHWND", OdRxVariantValue(OdInt64(0x1234)));
  dict->putAt("DoubleBufferEnabled", OdRxVariantValue(false));
  dict->putAt("MaxRegenThreads", OdRxVariantValue(OdUInt16(4)));
  EXPECT_EQ(dict->numEntries(), 3u);

  // Replacing keeps the position and answers the old value.
  OdRxVariantValue old(dict->putAt("DoubleBufferEnabled", OdRxVariantValue(true)));
  // The old value was false and the new one is true, so this shows that putAt answers the replaced
  // value, not the stored one.
  EXPECT_FALSE(old->getBool());
  EXPECT_EQ(keysOf(*dict), (std::vector<std::string>{"WindowHWND", "DoubleBufferEnabled", "MaxRegenThreads"}));

  // Removing from the middle keeps the entries after it reachable.
  EXPECT_FALSE(dict->remove("WindowHWND").isNull());
  // Removing a missing key answers null and does not throw, so the two calls tell a real removal
  // from an empty one.
  EXPECT_TRUE(dict->remove("WindowHWND").isNull());
  EXPECT_FALSE(dict->has("WindowHWND"));
  // Looks the remaining entries up by key, because entries that moved up must still be found under
  // their own names.
  EXPECT_EQ(OdRxVariantValue(dict->getAt("MaxRegenThreads"))->getUInt16(), 4);
  EXPECT_TRUE(OdRxVariantValue(dict->getAt("DoubleBufferEnabled"))->getBool());
  EXPECT_EQ(keysOf(*dict), (std::vector<std::string>{"DoubleBufferEnabled", "MaxRegenThreads"}));

  // Keys are case-sensitive; a missing key answers null.
  EXPECT_FALSE(dict->has("maxregenthreads"));
  EXPECT_TRUE(dict->getAt("RegenCoef").isNull());
  // Wrapping a null answer gives a null value without throwing, so a caller can read an optional
  // property first and test for null afterwards.
  EXPECT_TRUE(OdRxVariantValue(dict->getAt("RegenCoef")).isNull());
}

TEST_F(Dictionary, IteratesASnapshot) {
  OdRxDictionaryPtr dict = odrxCreateRxDictionary();
  dict->putAt("a", OdRxVariantValue(1));
  dict->putAt("b", OdRxVariantValue(2));
  // The iterator is taken while the dictionary holds a and b. After the two changes below the
  // dictionary holds b and c.
  auto it = dict->newIterator();
  dict->remove("a");
  dict->putAt("c", OdRxVariantValue(3));
  std::vector<int> seen;
  for (; !it->done(); it->next()) seen.push_back(OdRxVariantValue(it->object())->getInt32());
  // The removed a is still seen with its value 1, and the later c with 3 is not.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  // Past the end the iterator stays usable: object() answers null and next() answers false.
  EXPECT_TRUE(it->object().isNull());
  EXPECT_FALSE(it->next());
}

TEST_F(Dictionary, AnEntryThatIsNoVariantIsRefused) {
  OdRxDictionaryPtr dict = odrxCreateRxDictionary();
  dict->putAt("nested", odrxCreateRxDictionary());
  // The dictionary itself takes any object; the kind is checked when the entry is wrapped as a
  // variant. Unlike a missing key, a wrong kind throws.
  EXPECT_THROW(OdRxVariantValue(dict->getAt("nested")), OdError_NotThatKindOfClass);
  EXPECT_FALSE(OdRxDictionary::cast(dict->getAt("nested")).isNull());
}

// One row pins which variant type a C++ argument selects and what reads back from it.
struct VariantCase {
  const char* name;
  OdRxVariantValue (*make)();  // values need the platform's classes: made inside the test
  OdRxVariant::Type type;
  std::string text;            // the value read back through the getter of its type
};

// Chooses the getter by the stored type, since the getters refuse most other types, and turns the
// result into text so that one table column can hold every kind of value.
std::string readBack(const OdRxVariant& v) {
  switch (v.varType()) {
    case OdRxVariant::kBool: return v.getBool() ? "true" : "false";
    case OdRxVariant::kInt16: return std::to_string(v.getInt16());
    case OdRxVariant::kUInt16: return std::to_string(v.getUInt16());
    case OdRxVariant::kInt32: return std::to_string(v.getInt32());
    case OdRxVariant::kUInt32: return std::to_string(v.getUInt32());
    case OdRxVariant::kInt64: return std::to_string(v.getInt64());
    case OdRxVariant::kUInt64: return std::to_string(v.getUInt64());
    // std::to_string prints six decimals, so 1.5 reads back as "1.500000".
    case OdRxVariant::kDouble: return std::to_string(v.getDouble());
    case OdRxVariant::kString: return v.getString().toUtf8();
    case OdRxVariant::kRxObjectPtr: return v.getRxObjectPtr().isNull() ? "null" : "object";
    case OdRxVariant::kVoid: return "void";
  }
  // Reached only for a type value outside the enumerators above. No row expects this text, so such
  // a value fails the test.
  return "?";
}

// Several values are picked so that a narrower or signed type could not hold them: 4000000000 is
// above the int32 maximum of 2147483647, and 1 shifted by 63 is above the int64 maximum. A string
// literal would convert to bool if no better overload took it, hence the text row. The UTF-16 row
// needs a surrogate pair, which becomes four UTF-8 bytes.
const VariantCase kVariantCases[] = {
    {"bool", [] { return OdRxVariantValue(true); }, OdRxVariant::kBool, "true"},
    {"int16", [] { return OdRxVariantValue(OdInt16(-7)); }, OdRxVariant::kInt16, "-7"},
    {"uint16", [] { return OdRxVariantValue(OdUInt16(4)); }, OdRxVariant::kUInt16, "4"},
    {"int32", [] { return OdRxVariantValue(-100000); }, OdRxVariant::kInt32, "-100000"},
    {"uint32", [] { return OdRxVariantValue(4000000000u); }, OdRxVariant::kUInt32, "4000000000"},
    {"uint64", [] { return OdRxVariantValue(OdUInt64(1) << 63); }, OdRxVariant::kUInt64, "9223372036854775808"},
    {"int64_window_handle", [] { return OdRxVariantValue(OdIntPtr(0x7fff12345678)); },
     OdRxVariant::kInt64, "140733498807928"},
    {"double", [] { return OdRxVariantValue(1.5); }, OdRxVariant::kDouble, "1.500000"},
    {"utf8_literal_is_text_not_bool", [] { return OdRxVariantValue("\xC3\x84rger"); },
     OdRxVariant::kString, "\xC3\x84rger"},
    {"utf16_literal", [] { return OdRxVariantValue(u"x\U0001F600"); }, OdRxVariant::kString,
     "x\xF0\x9F\x98\x80"},
    {"od_string", [] { return OdRxVariantValue(OdString("font")); }, OdRxVariant::kString, "font"},
    {"empty", [] { return OdRxVariantValue(); }, OdRxVariant::kVoid, "void"},
};

class VariantValues : public RxPlatformTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantValues, KeepTheirTypeAndValue) {
  const OdRxVariantValue value = GetParam().make();
  EXPECT_EQ(value->varType(), GetParam().type);
  EXPECT_EQ(readBack(*value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Types, VariantValues, ::testing::ValuesIn(kVariantCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dictionary, VariantsRefuseAnotherTypeButWidenFittingIntegers) {
  OdRxVariantValue threads(OdUInt16(4));
  // Widening works between integer types only: the same 4 is refused as a bool and as a double
  // below.
  EXPECT_EQ(threads->getInt32(), 4);   // fits: a device may read it wider
  EXPECT_EQ(threads->getInt64(), 4);
  EXPECT_EQ(thrownCode([&] { threads->getBool(); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { threads->getDouble(); }), eInvalidInput);

  OdRxVariantValue negative(-1);
  EXPECT_EQ(thrownCode([&] { negative->getUInt16(); }), eInvalidInput);  // does not fit
  // 70000 is above the int16 maximum of 32767. The value decides, not the stored width alone.
  EXPECT_EQ(thrownCode([&] { OdRxVariantValue(OdInt64(70000))->getInt16(); }), eInvalidInput);
  // A bool is not taken as the integer 1, nor a double as text.
  EXPECT_EQ(thrownCode([&] { OdRxVariantValue(true)->getInt32(); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { OdRxVariantValue(1.0)->getString(); }), eInvalidInput);

  OdRxVariantValue holder;
  OdRxDictionaryPtr dict = odrxCreateRxDictionary();
  // Setting an object on an empty variant changes its type from void, and the variant then refers
  // to the same dictionary, not to a copy.
  holder->setRxObjectPtr(dict);
  EXPECT_EQ(holder->varType(), OdRxVariant::kRxObjectPtr);
  EXPECT_EQ(holder->getRxObjectPtr().get(), dict.get());
}

}  // namespace
