// Smart pointers and reference counting: casts, wrong-class assignment, counts across copies,
// counting from several threads, and static objects that are never deleted.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "rx_test_classes.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdSmartPtr.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

using SmartPtr = RxPlatformTest;

TEST_F(SmartPtr, CastNeverThrows) {
  OdSmartPtr<TestPuppy> puppy = TestPuppy::createObject();
  OdStaticRxObject<TestCat> cat;

  EXPECT_TRUE(TestDog::cast(nullptr).isNull());
  EXPECT_TRUE(TestCat::cast(puppy.get()).isNull());       // another branch
  EXPECT_TRUE(TestPuppy::cast(&cat).isNull());
  EXPECT_EQ(TestDog::cast(puppy.get()).get(), puppy.get());  // a parent
  EXPECT_EQ(OdRxObject::cast(&cat).get(), &cat);
  EXPECT_EQ(puppy->numRefs(), 1);  // the failed and finished casts left no reference behind

  TestCat::rxUninit();
  EXPECT_TRUE(TestCat::cast(&cat).isNull());  // an unregistered class is no error either
}

TEST_F(SmartPtr, AssigningTheWrongClassThrowsAndLeavesBothSidesAlone) {
  OdRxObjectPtr dog = TestDog::createObject();
  OdStaticRxObject<TestCat> firstCat;
  OdSmartPtr<TestCat> cat(&firstCat);

  try {
    cat = dog;
    FAIL() << "a dog was taken for a cat";
  } catch (const OdError_NotThatKindOfClass& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
    // The message names both classes so that the failed cast can be found.
    EXPECT_NE(e.description().find("TestDog"), -1) << e.description().toUtf8();
    EXPECT_NE(e.description().find("TestCat"), -1) << e.description().toUtf8();
  }
  EXPECT_EQ(cat.get(), &firstCat);
  EXPECT_EQ(dog->numRefs(), 1);

  EXPECT_THROW(OdSmartPtr<TestCat>{dog}, OdError_NotThatKindOfClass);
  EXPECT_THROW(OdSmartPtr<TestCat>(dog.get()), OdError_NotThatKindOfClass);
  OdRxObjectPtr moved = dog;
  EXPECT_THROW(OdSmartPtr<TestCat>{std::move(moved)}, OdError_NotThatKindOfClass);
  EXPECT_EQ(moved.get(), dog.get());  // a failed move keeps its source
  EXPECT_EQ(dog->numRefs(), 2);
}

TEST_F(SmartPtr, AdoptingTheWrongClassDropsTheAdoptedReference) {
  OdRxObject* raw = TestDog::createObject().detach();
  ASSERT_EQ(TestAnimal::s_live, 1);
  EXPECT_THROW((OdSmartPtr<TestCat>(raw, kOdRxObjAttach)), OdError_NotThatKindOfClass);
  EXPECT_EQ(TestAnimal::s_live, 0);  // adopted, refused, released: no leak
}

TEST_F(SmartPtr, ConvertsUpAndDownTheChain) {
  OdSmartPtr<TestPuppy> puppy = TestPuppy::createObject();
  OdSmartPtr<TestAnimal> animal = puppy;     // derived to base, no query
  OdRxObjectPtr object = animal;
  OdSmartPtr<TestDog> dog = object;          // base to derived, through queryX
  EXPECT_EQ(dog.get(), puppy.get());
  EXPECT_EQ(puppy->numRefs(), 4);
  EXPECT_TRUE(dog == puppy.get());
  EXPECT_TRUE(animal == object);
  EXPECT_TRUE(OdSmartPtr<TestCat>() == nullptr);
}

TEST_F(SmartPtr, CountsReferencesAcrossCopiesMovesAttachAndDetach) {
  OdSmartPtr<TestDog> first = TestDog::createObject();
  ASSERT_EQ(first->numRefs(), 1);
  {
    OdSmartPtr<TestDog> copy = first;
    OdRxObjectPtr asObject = copy;
    EXPECT_EQ(first->numRefs(), 3);
    OdSmartPtr<TestDog> moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(first->numRefs(), 3);
    moved = moved;  // self-assignment keeps the object
    EXPECT_EQ(first->numRefs(), 3);
    TestDog* raw = moved.detach();
    EXPECT_EQ(first->numRefs(), 3);
    OdSmartPtr<TestDog> adopted;
    adopted.attach(raw);
    EXPECT_EQ(first->numRefs(), 3);
  }
  EXPECT_EQ(first->numRefs(), 1);
  EXPECT_EQ(TestAnimal::s_live, 1);
  first = nullptr;
  EXPECT_EQ(TestAnimal::s_live, 0);  // the last release deleted it, once
  EXPECT_THROW(first->numRefs(), OdError);  // access through null is an error, not a crash
}

TEST_F(SmartPtr, CountsCorrectlyFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kCopiesPerThread = 20000;
  OdSmartPtr<TestDog> shared = TestDog::createObject();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < kCopiesPerThread; ++i) {
        OdSmartPtr<TestDog> copy = shared;
        OdRxObjectPtr asObject = TestAnimal::cast(copy.get());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(shared->numRefs(), 1);
  EXPECT_EQ(TestAnimal::s_live, 1);
}

TEST_F(SmartPtr, StaticObjectsAreNeverDeleted) {
  {
    OdStaticRxObject<TestDog> onStack;
    EXPECT_EQ(TestAnimal::s_live, 1);
    {
      OdSmartPtr<TestDog> a(&onStack);
      OdRxObjectPtr b = a;
      OdSmartPtr<TestAnimal> c = TestAnimal::cast(b);
      c.release();
      b = nullptr;
      EXPECT_EQ(onStack.numRefs(), 1);
    }
    onStack.release();  // even an extra release does nothing
    EXPECT_EQ(TestAnimal::s_live, 1);
  }
  EXPECT_EQ(TestAnimal::s_live, 0);  // gone with its scope, exactly once
}

TEST_F(SmartPtr, ImplPassesConstructorArgumentsAndCountsFromOne) {
  OdSmartPtr<FixedSpeaker> speaker(new OdRxObjectImpl<FixedSpeaker>("meow"), kOdRxObjAttach);
  EXPECT_EQ(speaker->numRefs(), 1);
  EXPECT_EQ(speaker->sound(), "meow");
  EXPECT_EQ(speaker->isA(), TestSpeaker::desc());
}

}  // namespace
