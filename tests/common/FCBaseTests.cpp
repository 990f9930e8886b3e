// __FCBase: class names through the hierarchy, the identity test, userData.
#include <gtest/gtest.h>

#include "framework/core/FCBase.h"
#include "framework/core/FCCollection.h"
#include "framework/core/FCIteratorHandler.h"
#include "framework/core/FCString.h"

namespace {

// Classes that do not name themselves answer their nearest named base.
class PlainObject : public __FCBase {};
class MatchingHandler : public FCIteratorHandler {};
class PlainList : public __FCCollection {};

TEST(FCBase, EveryClassAnswersItsNameOrItsNearestNamedBase) {
  __FCBase base;
  PlainObject plain;
  FCString text;
  __FCCollection collection;
  PlainList list;
  FCIteratorHandler handler;
  MatchingHandler derived;
  struct Case {
    // Held as a base pointer, so the derived names can only come through virtual dispatch.
    const __FCBase* object;
    const char* name;
  };
  for (const Case& c : {Case{&base, "__FCBase"}, Case{&plain, "__FCBase"}, Case{&text, "FCString"},
                        Case{&collection, "__FCCollection"}, Case{&list, "__FCCollection"},
                        Case{&handler, "FCIteratorHandler"}, Case{&derived, "FCIteratorHandler"}}) {
    EXPECT_STREQ(c.object->ClassName(), c.name);
    // A new object of each listed class starts with userData 0.
    EXPECT_EQ(c.object->userData, 0) << c.name;
  }
}

TEST(FCBase, IdenticalExactlyWhenClassNamesAreEqual) {
  __FCBase base;
  PlainObject plain;
  FCString text;
  FCString otherText;
  __FCCollection collection;
  PlainList list;
  FCIteratorHandler handler;
  MatchingHandler derived;
  // Two FCString objects are listed so that the test can tell equal class names from equal
  // addresses.
  const __FCBase* all[] = {&base,       &plain, &text,    &otherText,
                           &collection, &list,  &handler, &derived};
  // Null is a permitted argument and answers false, whatever the class of the object asked.
  for (const __FCBase* object : all)
    EXPECT_FALSE(object->IsIdentical(nullptr)) << object->ClassName();

  // PlainObject answers its base's name, so it counts as identical to a plain __FCBase, and the
  // answer is the same from either side.
  EXPECT_TRUE(base.IsIdentical(&plain));
  EXPECT_TRUE(plain.IsIdentical(&base));
  EXPECT_TRUE(text.IsIdentical(&otherText));
  EXPECT_TRUE(text.IsIdentical(&text));
  EXPECT_TRUE(list.IsIdentical(&collection));
  EXPECT_TRUE(derived.IsIdentical(&handler));
  // Deriving from __FCBase is not enough: FCString and the others answer names of their own, so
  // the comparison with the base fails.
  EXPECT_FALSE(base.IsIdentical(&text));
  EXPECT_FALSE(text.IsIdentical(&collection));
  EXPECT_FALSE(collection.IsIdentical(&handler));
}

}  // namespace
