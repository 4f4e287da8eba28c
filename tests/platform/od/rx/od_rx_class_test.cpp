// Registration, removal, lookup, creation by name, isKindOf and the queryX order.

#include <gtest/gtest.h>

#include <string>

#include "rx_test_classes.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxClassDictionary.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

using ClassRegistration = RxPlatformTest;

// Reads the fields back through the descriptor, so a macro argument that lands in the wrong field
// shows up. TestDog and TestPuppy carry different numbers for the same fields (versions 33 and 55
// against 27 and 3), which makes mixed-up values visible.
TEST_F(ClassRegistration, MacrosFileTheDescriptorFieldsInPlace) {
  const OdRxClass* dog = TestDog::desc();
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->name(), "TestDog");
  EXPECT_EQ(dog->myParent(), TestAnimal::desc());
  EXPECT_EQ(dog->dxfName(), "TESTDOG");
  EXPECT_EQ(dog->appName(), "RxTests|Description: test application");
  EXPECT_EQ(dog->dwgVersion(), 33);
  EXPECT_EQ(dog->maintenanceVersion(), 55);
  EXPECT_EQ(dog->proxyFlags(), 142u);
  EXPECT_EQ(dog->constructor(), &TestDog::pseudoConstructor);

  const OdRxClass* puppy = TestPuppy::desc();
  ASSERT_NE(puppy, nullptr);
  // The registered name differs from the C++ name here; lookups and creation by name in the tests
  // below have to use this string.
  EXPECT_EQ(puppy->name(), "TestPuppyClass");
  EXPECT_EQ(puppy->dwgVersion(), 27);
  EXPECT_EQ(puppy->maintenanceVersion(), 3);
  EXPECT_EQ(puppy->proxyFlags(), 14u);
  EXPECT_EQ(puppy->customFlags(), 0x5u);

  const OdRxClass* animal = TestAnimal::desc();
  // TestAnimal is the plain case: no DXF name and version 0. The parent chain ends at OdRxObject,
  // the one descriptor here whose parent is null.
  EXPECT_TRUE(animal->dxfName().isEmpty());
  EXPECT_EQ(animal->dwgVersion(), 0);
  EXPECT_EQ(animal->myParent(), OdRxObject::desc());
  EXPECT_EQ(OdRxObject::desc()->myParent(), nullptr);
}

TEST_F(ClassRegistration, LooksClassesUpByNameAndExactDxfName) {
  EXPECT_EQ(odrxFindClass("TestDog"), TestDog::desc());
  EXPECT_EQ(odrxFindClass("TestPuppyClass"), TestPuppy::desc());
  EXPECT_EQ(odrxFindClass("TestPuppy"), nullptr);  // the C++ name is not the registered one
  EXPECT_EQ(odrxFindClass("OdRxObject"), OdRxObject::desc());
  EXPECT_EQ(odrxFindClassByDxfName("TESTPUPPY"), TestPuppy::desc());
  EXPECT_EQ(odrxFindClassByDxfName("TESTDOG"), TestDog::desc());
  // The DXF lookup does not fold case, so the spelling must match the registered one exactly.
  EXPECT_EQ(odrxFindClassByDxfName("testdog"), nullptr);
  EXPECT_EQ(odrxFindClassByDxfName(""), nullptr);  // classes without DXF name are not found
}

TEST_F(ClassRegistration, RegisteringTwiceGives314) {
  // The first call goes through the class's own rxInit, the second through the free function with
  // the same name. Both must hit the same check.
  EXPECT_EQ(thrownCode([] { TestDog::rxInit(); }), eAlreadyRegistered);
  EXPECT_EQ(thrownCode([] { newOdRxClass("TestDog", OdRxObject::desc()); }), eAlreadyRegistered);
  // A DXF name stands for one class in the drawing's class table.
  EXPECT_EQ(thrownCode([] { newOdRxClass("OtherDog", TestAnimal::desc(), nullptr, 0, 0, 0, "TESTDOG"); }),
            eAlreadyRegistered);
  // The name OtherDog was free and only the DXF name clashed. Finding the class here would mean it
  // was filed by name before the DXF check refused it.
  EXPECT_EQ(odrxFindClass("OtherDog"), nullptr);
  // Pins the number itself, because a renumbered enum would still satisfy the comparisons by name
  // above.
  EXPECT_EQ(int(eAlreadyRegistered), 314);
}

TEST_F(ClassRegistration, RemovingAnUnknownClassGives255) {
  EXPECT_EQ(thrownCode([] { deleteOdRxClass(nullptr); }), eNotRegistered);

  OdRxClassPtr keep(TestCat::desc());  // keeps the removed descriptor's memory valid
  TestCat::rxUninit();
  EXPECT_EQ(TestCat::desc(), nullptr);
  EXPECT_EQ(odrxFindClass("TestCat"), nullptr);
  // The first refusal comes after desc() has become null. The second passes a pointer that is
  // still valid memory, so registration must be judged by what is filed, not by the pointer being
  // non-null.
  EXPECT_EQ(thrownCode([] { TestCat::rxUninit(); }), eNotRegistered);
  EXPECT_EQ(thrownCode([&] { deleteOdRxClass(keep.get()); }), eNotRegistered);
  EXPECT_EQ(int(eNotRegistered), 255);

  // Removed, it can be registered again.
  TestCat::rxInit();
  EXPECT_NE(TestCat::desc(), nullptr);
}

// Here the removal bypasses rxUninit, so the removal itself has to clear the class's static
// descriptor pointer. No smart pointer keeps the descriptor, so nothing may read it after the
// first line.
TEST_F(ClassRegistration, DeletingADescriptorDirectlyClearsItsDesc) {
  deleteOdRxClass(TestCat::desc());
  EXPECT_EQ(TestCat::desc(), nullptr);
  EXPECT_EQ(thrownCode([] { TestCat::rxUninit(); }), eNotRegistered);
}

TEST_F(ClassRegistration, RefusesAParentThatIsNotRegistered) {
  OdRxClassPtr keep(TestCat::desc());
  TestCat::rxUninit();
  // The parent pointer is non-null and its memory is kept alive, yet the class is no longer
  // registered, which gives eNotRegistered. A null parent is a different error, eInvalidInput.
  EXPECT_EQ(thrownCode([&] { newOdRxClass("Kitten", keep.get()); }), eNotRegistered);
  EXPECT_EQ(thrownCode([] { newOdRxClass("Orphan", nullptr); }), eInvalidInput);
  EXPECT_EQ(odrxFindClass("Kitten"), nullptr);
}

TEST_F(ClassRegistration, AChildOutlivesItsParentsRemoval) {
  // The engine's shut-down removes some parents before their children.
  OdSmartPtr<TestPuppy> puppy = TestPuppy::createObject();
  // Removes the ancestors while TestPuppy stays registered and an instance of it is alive.
  TestDog::rxUninit();
  TestAnimal::rxUninit();
  ASSERT_NE(TestPuppy::desc(), nullptr);
  // The child's descriptor still reaches its removed parent. That is what lets isKindOf walk
  // TestPuppy, TestDog, TestAnimal and arrive at OdRxObject.
  EXPECT_EQ(TestPuppy::desc()->myParent()->name(), "TestDog");
  EXPECT_TRUE(puppy->isKindOf(OdRxObject::desc()));
  // With its class gone, the cast answers null rather than throwing.
  EXPECT_TRUE(TestDog::cast(puppy.get()).isNull());
}

TEST_F(ClassRegistration, CreatesObjectsByNameAndRefusesUnknownNames) {
  OdRxObjectPtr dog = odrxCreateObject("TestDog");
  ASSERT_FALSE(dog.isNull());
  EXPECT_EQ(dog->isA(), TestDog::desc());
  // One reference means the smart pointer took over the one from creation. A count of 2 would
  // leave the object alive after the pointer is gone.
  EXPECT_EQ(dog->numRefs(), 1);

  OdRxObjectPtr puppy = odrxCreateObject("TestPuppyClass");
  ASSERT_FALSE(puppy.isNull());
  EXPECT_EQ(puppy->isA(), TestPuppy::desc());

  EXPECT_EQ(thrownCode([] { odrxCreateObject("NoSuchClass"); }), eNotRegistered);
  // A registered class that cannot be instantiated gives eNotApplicable, which keeps it apart from
  // the unknown name above, eNotRegistered.
  EXPECT_EQ(thrownCode([] { odrxCreateObject("TestCat"); }), eNotApplicable);  // no constructor
  EXPECT_EQ(thrownCode([] { TestCat::createObject(); }), eNotApplicable);

  // With the descriptor gone, the typed and the named way of creating must fail alike, although
  // the C++ class itself still exists.
  TestPuppy::rxUninit();
  EXPECT_EQ(thrownCode([] { TestPuppy::createObject(); }), eNotRegistered);
  EXPECT_EQ(thrownCode([] { odrxCreateObject("TestPuppyClass"); }), eNotRegistered);
}

TEST_F(ClassRegistration, UninitializeRemovesEveryClassAndInitializeStartsAfresh) {
  odUninitialize();
  EXPECT_FALSE(odIsInitialized());
  EXPECT_EQ(TestDog::desc(), nullptr);
  EXPECT_EQ(OdRxObject::desc(), nullptr);
  EXPECT_EQ(odrxFindClass("TestDog"), nullptr);

  odInitialize(&m_services);
  EXPECT_NE(OdRxObject::desc(), nullptr);
  // The restart brings back the root class but not the test classes. They are registered again by
  // hand, parent first, because a class whose parent is not registered is refused.
  EXPECT_EQ(TestDog::desc(), nullptr);
  TestAnimal::rxInit();
  TestDog::rxInit();
  EXPECT_EQ(TestDog::desc()->myParent(), TestAnimal::desc());
}

TEST_F(ClassRegistration, InitializeRefusesNullServicesAndIsNotCounted) {
  EXPECT_EQ(thrownCode([] { odInitialize(nullptr); }), eInvalidInput);
  RecordingServices other;
  odInitialize(&other);  // a second start-up only replaces the services
  // The platform holds the address of a local object from here on, so it has to be shut down
  // before the test body ends.
  EXPECT_EQ(odrxSystemServices(), &other);
  EXPECT_NE(TestDog::desc(), nullptr);
  odUninitialize();      // one shut-down takes it down
  EXPECT_FALSE(odIsInitialized());
  EXPECT_EQ(odrxSystemServices(), nullptr);
  odUninitialize();      // and another does nothing
}

// --- isKindOf along TestAnimal <- TestDog <- TestPuppy, with the sibling TestCat.

struct KindCase {
  const char* name;
  // Names rather than descriptors, because the table is built at namespace scope and descriptors
  // exist only while the platform is up.
  const char* objectClass;
  const char* askedClass;
  bool expected;
};

// The true rows climb from the puppy to each ancestor. The false rows ask sideways (puppy as cat),
// downwards (dog as puppy) and for a class outside the chain (TestSpeaker).
const KindCase kKindCases[] = {
    {"puppy_is_puppy", "TestPuppyClass", "TestPuppyClass", true},
    {"puppy_is_dog", "TestPuppyClass", "TestDog", true},
    {"puppy_is_animal", "TestPuppyClass", "TestAnimal", true},
    {"puppy_is_rx_object", "TestPuppyClass", "OdRxObject", true},
    {"puppy_is_not_cat", "TestPuppyClass", "TestCat", false},
    {"dog_is_not_puppy", "TestDog", "TestPuppyClass", false},
    {"animal_is_not_dog", "TestAnimal", "TestDog", false},
    {"dog_is_not_speaker", "TestDog", "TestSpeaker", false},
};

class ClassKinds : public RxPlatformTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ClassKinds, FollowTheParentChain) {
  const KindCase& c = GetParam();
  // The object's class needs a constructor, so TestCat, which has none, can stand only in the
  // askedClass column.
  OdRxObjectPtr object = odrxCreateObject(c.objectClass);
  const OdRxClass* asked = odrxFindClass(c.askedClass);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(object->isKindOf(asked), c.expected);
  EXPECT_EQ(object->isA()->isDerivedFrom(asked), c.expected);
  // The non-throwing query agrees with isKindOf.
  OdRxObjectPtr answer(object->queryX(asked), kOdRxObjAttach);
  // For a true row queryX answers the object itself; for a false row it must answer something
  // else, here null, since no extension is registered.
  EXPECT_EQ(answer.get() == object.get(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Chain, ClassKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- queryX: the object itself, then the extension on its own class, then the parent's answer.

class ProtocolExtensions : public RxPlatformTest {
protected:
  // Asks the object for the TestSpeaker protocol and returns its sound, or "(none)" when nothing
  // along the class chain answers. queryX hands out a counted reference, so the pointer attaches
  // to it instead of adding another, which would leak.
  std::string speak(const OdRxObject* object) {
    OdRxObjectPtr answer(object->queryX(TestSpeaker::desc()), kOdRxObjAttach);
    if (answer.isNull()) return "(none)";
    return static_cast<const TestSpeaker*>(answer.get())->sound();
  }
  // These are fixture members because the classes refer to them while they are registered. The
  // animal's voice is still attached when the first test's body ends, so a local object would be
  // gone too early.
  OdStaticRxObject<FixedSpeaker> m_animalVoice{"animal"};
  OdStaticRxObject<FixedSpeaker> m_dogVoice{"woof"};
  OdStaticRxObject<FixedSpeaker> m_puppyVoice{"yip"};
};

TEST_F(ProtocolExtensions, OwnClassExtensionComesBeforeTheParents) {
  OdRxObjectPtr animal = odrxCreateObject("TestAnimal");
  OdRxObjectPtr dog = odrxCreateObject("TestDog");
  OdRxObjectPtr puppy = odrxCreateObject("TestPuppyClass");
  // TestCat has no constructor to create it by name, so the instance is made directly.
  OdStaticRxObject<TestCat> cat;

  EXPECT_EQ(speak(puppy), "(none)");
  TestAnimal::desc()->addX(TestSpeaker::desc(), &m_animalVoice);
  TestDog::desc()->addX(TestSpeaker::desc(), &m_dogVoice);
  EXPECT_EQ(speak(animal), "animal");
  EXPECT_EQ(speak(&cat), "animal");   // inherited from the parent
  EXPECT_EQ(speak(dog), "woof");
  EXPECT_EQ(speak(puppy), "woof");    // the dog's, found before the animal's

  // An extension on the puppy's class must not reach the dog: the search goes from a class to its
  // parents, never down to its children.
  TestPuppy::desc()->addX(TestSpeaker::desc(), &m_puppyVoice);
  EXPECT_EQ(speak(puppy), "yip");
  EXPECT_EQ(speak(dog), "woof");

  // delX hands back the extension it removed. With the dog's and the puppy's gone, the puppy's
  // search goes two levels up and finds the animal's.
  EXPECT_EQ(TestDog::desc()->delX(TestSpeaker::desc()).get(), &m_dogVoice);
  EXPECT_EQ(TestPuppy::desc()->delX(TestSpeaker::desc()).get(), &m_puppyVoice);
  EXPECT_EQ(speak(puppy), "animal");
  EXPECT_TRUE(TestDog::desc()->delX(TestSpeaker::desc()).isNull());
}

TEST_F(ProtocolExtensions, TheObjectItselfComesBeforeAnExtension) {
  // An extension registered for the class's own protocol never hides the object.
  OdStaticRxObject<TestDog> stranger;
  TestDog::desc()->addX(TestDog::desc(), &stranger);
  OdRxObjectPtr dog = odrxCreateObject("TestDog");
  OdRxObjectPtr puppy = odrxCreateObject("TestPuppyClass");
  EXPECT_EQ(TestDog::cast(dog).get(), dog.get());
  // The puppy's own class has no extension for TestDog, so the question passes to the parent.
  // There the object counts as a dog before the parent's extension is looked at.
  EXPECT_EQ(TestDog::cast(puppy).get(), puppy.get());
  // The extension is a local object, so each addX is undone before the body ends.
  TestDog::desc()->delX(TestDog::desc());

  // On the puppy's own class the same extension comes before the parent's answer (the puppy
  // itself, as a dog).
  TestPuppy::desc()->addX(TestDog::desc(), &stranger);
  EXPECT_EQ(TestDog::cast(puppy).get(), &stranger);
  // Asked for its exact class, the puppy answers itself at the first step, whatever extensions are
  // registered.
  EXPECT_EQ(TestPuppy::cast(puppy).get(), puppy.get());
  TestPuppy::desc()->delX(TestDog::desc());
}

TEST_F(ProtocolExtensions, ReplacingAnswersThePreviousAndWrongKindsAreRefused) {
  // The answer tells what was there before: null for the first extension, the dog's voice once the
  // puppy's voice replaces it.
  EXPECT_TRUE(TestDog::desc()->addX(TestSpeaker::desc(), &m_dogVoice).isNull());
  EXPECT_EQ(TestDog::desc()->addX(TestSpeaker::desc(), &m_puppyVoice).get(), &m_dogVoice);
  EXPECT_EQ(TestDog::desc()->getX(TestSpeaker::desc()).get(), &m_puppyVoice);
  // A cast would turn the extension into a TestSpeaker: a dog cannot stand in for one.
  OdStaticRxObject<TestDog> notASpeaker;
  EXPECT_THROW(TestDog::desc()->addX(TestSpeaker::desc(), &notASpeaker), OdError_NotThatKindOfClass);
  // The refused call must leave the earlier extension in place, so the kind has to be checked
  // before anything is replaced.
  EXPECT_EQ(TestDog::desc()->getX(TestSpeaker::desc()).get(), &m_puppyVoice);
  TestDog::desc()->delX(TestSpeaker::desc());
}

TEST_F(ProtocolExtensions, QueryAnswersCarryAReferenceAndXThrows) {
  OdRxObjectPtr dog = odrxCreateObject("TestDog");
  EXPECT_EQ(dog->queryX(nullptr), nullptr);
  // The raw pointer carries its own reference: the count goes from 1 to 2, and the caller has to
  // release it.
  OdRxObject* self = dog->queryX(TestAnimal::desc());
  ASSERT_EQ(self, dog.get());
  EXPECT_EQ(dog->numRefs(), 2);
  self->release();
  EXPECT_THROW(dog->x(TestSpeaker::desc()), OdError_NotThatKindOfClass);
  // The count is back at 1, so the throwing query took no reference that it failed to give back.
  EXPECT_EQ(dog->numRefs(), 1);
}

}  // namespace
