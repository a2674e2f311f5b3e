// The volume handle: which implementation each operation leaves behind, when the monitor hears of it,
// how copies take the implementation over, and the shared empty volume.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "Polygon.h"

namespace {

typedef spatial::Volume<int, double, 2> VolumeI;
typedef spatial::TPoint<int, 2> PointI;
typedef spatial::EmptyVolume2<int, double> EmptyI;
typedef spatial::Polygon<int, double> PolygonI;
typedef spatial::Polygons<int, double> PolygonsI;

/// Counts the changes it is told of.
class CountingMonitor : public spatial::VolumeMonitor {
 public:
  void volumeChanged() override { count++; }
  // Setup steps notify too, so tests set this back to 0 just before the operation they measure.
  int count = 0;
};

enum class VolumeHandleKind { empty, polygon, collection };

// Tells the kind from the dynamic type of the current implementation. Operations may replace that
// object, so the kind has to be asked for again after each one. An unknown type fails the test and
// is then reported as a collection.
VolumeHandleKind kindOf(const VolumeI& v) {
  const VolumeI::Impl& impl = v.implementation();
  if (dynamic_cast<const EmptyI*>(&impl) != nullptr) return VolumeHandleKind::empty;
  if (dynamic_cast<const PolygonI*>(&impl) != nullptr) return VolumeHandleKind::polygon;
  EXPECT_NE(dynamic_cast<const PolygonsI*>(&impl), nullptr);
  return VolumeHandleKind::collection;
}

// Adds a closed unit square, so its area is 1. On a monitored handle these calls notify.
void addSquare(VolumeI& v) {
  for (const PointI& p : {PointI(0, 0), PointI(1, 0), PointI(1, 1), PointI(0, 1)}) v.add(p);
  v.close();
}

/// A handle in one of the starting states of the transition table.
enum class Start { empty, emptyPolygon, square, twoPoints, squareCollection, emptyCollection };

// Brings a handle to its starting state and relies on it having been built with polygonsFor(start)
// polygons. The empty states need no further step, as the constructor argument alone decides them.
void prepare(VolumeI& v, Start start) {
  switch (start) {
    case Start::empty:
    case Start::emptyPolygon:
    case Start::emptyCollection:
      break;
    case Start::square:
      addSquare(v);
      break;
    case Start::twoPoints:
      v.add(PointI(0, 0));
      v.add(PointI(1, 0));
      break;
    case Start::squareCollection:
      addSquare(v);
      // The square is closed, so moving on turns the single polygon into a collection whose
      // current ring is still empty.
      v.nextSection();
      break;
  }
}

// Gives the constructor argument that goes with prepare: 0 selects the shared empty volume, 1 a
// polygon and more than 1 a collection. A square collection also starts from 1, because prepare
// converts it.
size_t polygonsFor(Start start) {
  switch (start) {
    case Start::empty:
      return 0;
    case Start::emptyCollection:
      return 2;
    default:
      return 1;
  }
}

struct Transition {
  const char* name;
  Start start;
  std::function<void(VolumeI&)> operation;
  // Checked after a refused operation as well, where it has to be the kind the handle had before.
  VolumeHandleKind after;
  int notifications;
  bool throws;
};

// An empty handle becomes a polygon on the first add or fill, and a polygon becomes a collection
// on nextSection once it holds a closed ring. Clearing never leads back to a simpler kind. Each
// accepted operation notifies exactly once, even one with no visible effect such as closing an
// empty volume. Each refused one throws, does not notify and leaves the kind alone.
const Transition transitions[] = {
    {"empty add", Start::empty, [](VolumeI& v) { v.add(PointI(3, 4)); }, VolumeHandleKind::polygon, 1, false},
    {"empty fill", Start::empty, [](VolumeI& v) { v.fillingIterator(3); }, VolumeHandleKind::polygon, 1,
     false},
    {"empty nextSection", Start::empty, [](VolumeI& v) { v.nextSection(); }, VolumeHandleKind::empty, 1,
     false},
    {"empty clear", Start::empty, [](VolumeI& v) { v.clear(); }, VolumeHandleKind::empty, 1, false},
    {"empty close", Start::empty, [](VolumeI& v) { v.close(); }, VolumeHandleKind::empty, 1, false},
    {"polygon add", Start::square, [](VolumeI& v) { v.add(PointI(2, 2)); }, VolumeHandleKind::polygon, 1,
     false},
    {"polygon clear", Start::square, [](VolumeI& v) { v.clear(); }, VolumeHandleKind::polygon, 1, false},
    {"polygon close again", Start::square, [](VolumeI& v) { v.close(); }, VolumeHandleKind::polygon, 1,
     false},
    {"polygon fill", Start::square, [](VolumeI& v) { v.fillingIterator(2); }, VolumeHandleKind::polygon, 1,
     false},
    {"polygon nextSection", Start::square, [](VolumeI& v) { v.nextSection(); }, VolumeHandleKind::collection,
     1, false},
    {"empty polygon nextSection", Start::emptyPolygon, [](VolumeI& v) { v.nextSection(); },
     VolumeHandleKind::polygon, 1, false},
    {"empty polygon close", Start::emptyPolygon, [](VolumeI& v) { v.close(); }, VolumeHandleKind::polygon, 0,
     true},
    {"two points nextSection", Start::twoPoints, [](VolumeI& v) { v.nextSection(); },
     VolumeHandleKind::polygon, 0, true},
    {"collection add", Start::squareCollection, [](VolumeI& v) { v.add(PointI(5, 5)); },
     VolumeHandleKind::collection, 1, false},
    {"collection clear", Start::squareCollection, [](VolumeI& v) { v.clear(); }, VolumeHandleKind::collection,
     1, false},
    {"collection fill", Start::squareCollection, [](VolumeI& v) { v.fillingIterator(4); },
     VolumeHandleKind::collection, 1, false},
    {"collection close empty ring", Start::squareCollection, [](VolumeI& v) { v.close(); },
     VolumeHandleKind::collection, 0, true},
    {"collection nextSection empty ring", Start::squareCollection, [](VolumeI& v) { v.nextSection(); },
     VolumeHandleKind::collection, 0, true},
    {"empty collection nextSection", Start::emptyCollection, [](VolumeI& v) { v.nextSection(); },
     VolumeHandleKind::collection, 1, false},
    {"empty collection add", Start::emptyCollection, [](VolumeI& v) { v.add(PointI(1, 1)); },
     VolumeHandleKind::collection, 1, false},
};

TEST(VolumeHandle, EachOperationLeavesTheKindTheTransitionTableGivesAndNotifiesOnce) {
  for (const Transition& t : transitions) {
    SCOPED_TRACE(t.name);
    CountingMonitor monitor;
    // The monitor is declared before the handle, so it is destroyed after it and the handle's
    // pointer stays valid.
    VolumeI v(polygonsFor(t.start), &monitor);
    prepare(v, t.start);
    // Drops the notifications caused by prepare, leaving only those of the operation under test.
    monitor.count = 0;
    if (t.throws) {
      EXPECT_THROW(t.operation(v), std::invalid_argument);
    } else {
      t.operation(v);
    }
    EXPECT_EQ(kindOf(v), t.after);
    EXPECT_EQ(monitor.count, t.notifications);
  }
}

TEST(VolumeHandle, ConstructionSelectsTheKindAndDoesNotNotify) {
  CountingMonitor monitor;
  const VolumeI none(0, &monitor);
  const VolumeI one(1, &monitor);
  const VolumeI five(5, &monitor);
  EXPECT_EQ(kindOf(none), VolumeHandleKind::empty);
  EXPECT_EQ(kindOf(one), VolumeHandleKind::polygon);
  EXPECT_EQ(kindOf(five), VolumeHandleKind::collection);
  // A fresh polygon or collection counts as empty too, so empty() does not tell the kinds apart.
  for (const VolumeI* v : {&none, &one, &five}) EXPECT_TRUE(v->empty());
  EXPECT_EQ(none.volume(), 0);
  EXPECT_TRUE(none.points().empty());
  EXPECT_EQ(monitor.count, 0);
}

TEST(VolumeHandle, FillNotifiesBeforeThePointsAreWrittenAndCloseAgain) {
  CountingMonitor monitor;
  VolumeI v(0, &monitor);
  VolumeI::iterator it = v.fillingIterator(3);
  // The notification comes with the iterator, before any point is stored. A monitor that reads the
  // volume at this moment does not see the new points yet; the one sent by close comes when the
  // ring is complete.
  EXPECT_EQ(monitor.count, 1);
  *it++ = PointI(0, 0);
  *it++ = PointI(4, 0);
  *it = PointI(0, 2);
  v.close();
  EXPECT_EQ(monitor.count, 2);
  // The triangle has legs 4 and 2, so its area is 4 * 2 / 2 = 4.
  EXPECT_DOUBLE_EQ(v.volume(), 4);
}

TEST(VolumeHandle, AssignmentTakesTheImplementationOverAndNotifiesTheTarget) {
  CountingMonitor sourceMonitor;
  CountingMonitor targetMonitor;
  VolumeI source(1, &sourceMonitor);
  addSquare(source);
  sourceMonitor.count = 0;
  // The address is kept to show that assignment moves the same object over and does not clone it.
  const VolumeI::Impl* impl = &source.implementation();
  VolumeI target(0, &targetMonitor);
  target = source;
  EXPECT_EQ(&target.implementation(), impl);
  // Monitors belong to the handles and do not travel with the implementation, so only the target's
  // monitor hears of the assignment.
  EXPECT_EQ(targetMonitor.count, 1);
  EXPECT_EQ(sourceMonitor.count, 0);
  EXPECT_DOUBLE_EQ(target.volume(), 1);
  // The source is left without an implementation, and using it throws until something is assigned
  // to it again, as the next statement does.
  EXPECT_THROW(source.volume(), std::logic_error);
  source = target;
  EXPECT_DOUBLE_EQ(source.volume(), 1);
}

TEST(VolumeHandle, SelfAssignmentChangesNothingAndDoesNotNotify) {
  CountingMonitor monitor;
  VolumeI v(1, &monitor);
  addSquare(v);
  monitor.count = 0;
  VolumeI& same = v;
  // Assignment empties its source, so without a check for the same object the handle would lose
  // its own implementation here.
  v = same;
  EXPECT_EQ(monitor.count, 0);
  EXPECT_DOUBLE_EQ(v.volume(), 1);
}

TEST(VolumeHandle, CopyConstructionTakesTheImplementationOverWithoutMonitor) {
  CountingMonitor monitor;
  VolumeI source(1, &monitor);
  addSquare(source);
  monitor.count = 0;
  VolumeI copy(source);
  // The copy starts without a monitor, so changing it goes unnoticed by the monitor of the source.
  copy.add(PointI(9, 9));
  EXPECT_EQ(monitor.count, 0);
  // Four corners, the closing point added by close, and the new point make 6.
  EXPECT_EQ(copy.points()[0].size(), 6u);
  // Even a plain query on the source is refused after copy construction has taken its
  // implementation.
  EXPECT_THROW(source.empty(), std::logic_error);
}

TEST(VolumeHandle, SwapExchangesImplementationsAndNotifiesBoth) {
  CountingMonitor first;
  CountingMonitor second;
  VolumeI a(1, &first);
  addSquare(a);
  VolumeI b(0, &second);
  first.count = 0;
  // Only the implementations change places. Each handle keeps its own monitor, which the add to b
  // confirms by raising the second count from 1 to 2.
  a.swap(b);
  EXPECT_TRUE(a.empty());
  EXPECT_DOUBLE_EQ(b.volume(), 1);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
  b.add(PointI(3, 3));
  EXPECT_EQ(second.count, 2);
}

TEST(VolumeHandle, EmptyHandlesShareTheSingletonThatOutlivesEachOfThem) {
  VolumeI kept(0, nullptr);
  {
    VolumeI dropped(0, nullptr);
    EXPECT_EQ(&dropped.implementation(), &kept.implementation());
    EXPECT_EQ(&dropped.implementation(), &EmptyI::instance);
    // The destructor of a handle must not delete an implementation that reports itself as a
    // singleton. The end of this block destroys one such handle, and kept is then used to show
    // that the shared object is still there.
    EXPECT_TRUE(dropped.implementation().singleton());
  }
  EXPECT_TRUE(kept.empty());
  EXPECT_FALSE(kept.more(0));
  // The handle switches to a polygon of its own before storing the point. Writing into the shared
  // object would change every other empty handle, which the last check rules out.
  kept.add(PointI(3, 4));
  ASSERT_EQ(kept.points().size(), 1u);
  EXPECT_EQ(kept.points()[0], std::vector<PointI>{PointI(3, 4)});
  EXPECT_DOUBLE_EQ(kept.volume(), 0);
  EXPECT_TRUE(EmptyI::instance.empty());
}

TEST(VolumeHandle, EmptyVolumeAnswersAsNothing) {
  EmptyI& empty = EmptyI::instance;
  EXPECT_EQ(empty.volume(), 0);
  // Each set of template arguments has an instance of its own. The extra parentheses keep the
  // macro from splitting its arguments at the comma in the template list.
  EXPECT_EQ((spatial::EmptyVolume2<long long, long double>::instance.volume()), 0.0L);
  EXPECT_TRUE(empty.points().empty());
  // The return value is the implementation to continue with, and an empty volume stays itself.
  EXPECT_EQ(empty.nextSection(), &empty);
  EXPECT_FALSE(empty.more(0));
  try {
    empty.getSegment(0);
    FAIL() << "getSegment must throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid index");
  }
  try {
    // Called on the implementation directly this is refused, while the same call on an empty
    // handle succeeds, because the handle replaces its implementation with a polygon.
    empty.fillingIterator(3);
    FAIL() << "fillingIterator must throw";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "fillingIterator call on EmptyVolume");
  }
}

TEST(VolumeHandleDeathTest, DeletingTheSharedEmptyVolumeEndsTheProcess) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // The threadsafe style runs the test binary again for the death test instead of only forking.
  // The flag is global, so the old value is put back at the end.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Read through a volatile so that the compiler cannot see the deletion of a static object.
  spatial::VolumeImpl<int, double, 2>* volatile shared = &EmptyI::instance;
  // The deletion happens in the child process, so the shared volume stays usable here. The text is
  // matched against what the child writes to standard error.
  EXPECT_DEATH(delete shared, "EmptyVolume2 delete");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(VolumeHandle, IntersectingWithAnEmptyVolumeInEitherOrderIsEmpty) {
  VolumeI square(std::array<int, 2>{0, 0}, std::array<int, 2>{10, 10});
  const VolumeI empty(0, nullptr);
  EXPECT_TRUE(square.intersection(empty).empty());
  EXPECT_TRUE(empty.intersection(square).empty());
  EXPECT_TRUE(empty.intersection(std::vector<PointI>{PointI(0, 0), PointI(1, 0), PointI(0, 1)}).empty());
  // An empty result uses the shared volume too, not an empty polygon.
  EXPECT_EQ(&empty.intersection(square).implementation(), &EmptyI::instance);
}

TEST(VolumeHandle, AccessorWalksEverySegmentInOrder) {
  // The first array is a corner and the second holds the side lengths, not the opposite corner:
  // from (2, 3) with sides 4 and 5 the far corner is (6, 8).
  VolumeI v(std::array<int, 2>{2, 3}, std::array<int, 2>{4, 5});
  std::vector<spatial::Segment<int, 2>> walked;
  for (VolumeI::Accessor a = v.accessor(); a.hasMore(); ++a) walked.push_back(a.segment());
  // The sides follow each other end to start, and the last one runs from (2, 8) back to the first
  // corner, so the closing side is visited as well.
  const std::vector<spatial::Segment<int, 2>> expected = {{PointI(2, 3), PointI(6, 3)},
                                                          {PointI(6, 3), PointI(6, 8)},
                                                          {PointI(6, 8), PointI(2, 8)},
                                                          {PointI(2, 8), PointI(2, 3)}};
  EXPECT_EQ(walked, expected);
}

}  // namespace
