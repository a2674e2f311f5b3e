// Every persistable value type round-trips through the persistence stream, with and without a token
// dictionary, and writes the layout its readers expect.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "MeshElement.h"
#include "SVector.h"
#include "Segment.h"
#include "TPoint.h"
#include "persist.h"

namespace {

typedef spatial::TPoint<int, 2> PointI;
typedef spatial::TPoint<double, 2> PointD;
typedef spatial::TPoint<short, 2> PointS;
typedef spatial::SVector<double, 2> VectorD;
typedef spatial::SVector<double, 3> Vector3D;
typedef spatial::SVector<int, 2> VectorI;
typedef spatial::SVector<short, 2> VectorS;
typedef spatial::Segment<int, 2> SegmentI;
typedef spatial::Segment<double, 2> SegmentD;
typedef spatial::MPoint<int, 2> MPointI;
typedef spatial::MeshElement<double, 2> ElementD;
typedef spatial::TPoint<int, 3> Point3I;
typedef spatial::TPoint<long, 2> PointL;

// Each test here calls this, and the parameterised one runs twice, so registering a type again in
// the same process has to be harmless.
void registerValueTypes() {
  PointS::registerType();
  PointI::registerType();
  PointL::registerType();
  PointD::registerType();
  Point3I::registerType();
  MPointI::registerType();
  ElementD::registerType();
  VectorS::registerType();
  VectorI::registerType();
  VectorD::registerType();
  Vector3D::registerType();
  SegmentI::registerType();
  SegmentD::registerType();
}

// The parameter is handed to WriteFormatter as its last argument and switches the token dictionary
// on or off.
class GeometryPersist : public ::testing::TestWithParam<bool> {};

TEST_P(GeometryPersist, RoundTripsEveryValueType) {
  registerValueTypes();
  const PointS s(-3, 32000);
  const PointI i(-7, 2000000000);
  // -(1L << 40) does not fit in 32 bits, so a long cut to four bytes on the way would not compare
  // equal.
  const PointL l(-(1L << 40), 5);
  PointD d(0.1, -2.5e300);
  // Gives the original a non-zero normal; otherwise the later check that the normal comes back as
  // 0 would prove nothing.
  d.setFrontNormal(1, 0);
  const Point3I i3(7, 24, 25);
  const MPointI m(PointI(4, -4), {9, 11});
  const ElementD e(PointD(3.4, 8.5), {5, 7}, spatial::outsideSurface);
  const VectorS vs(-1, 2);
  const VectorI vi(3, -4);
  const VectorD vd(0.25, -8);
  const Vector3D v3(1, 2, 3);
  const SegmentI si(PointI(5, 7), PointI(4, 3));
  const SegmentD sd(PointD(0.5, 1), PointD(-0.5, 2));

  std::stringstream ss;
  {
    // The inner block ends the writer's lifetime before a reader is attached to the same stream.
    tavro_persist::WriteFormatter wf(ss, 3, GetParam());
    s.persist(ss);
    i.persist(ss);
    l.persist(ss);
    d.persist(ss);
    i3.persist(ss);
    m.persist(ss);
    e.persist(ss);
    vs.persist(ss);
    vi.persist(ss);
    vd.persist(ss);
    v3.persist(ss);
    si.persist(ss);
    sd.persist(ss);
  }
  // The reader is not told whether a dictionary was used, so it has to cope with both forms from
  // the stream alone.
  tavro_persist::ReadFormatter rf(ss, 3);
  // Values are read in exactly the order they were written. Each constructor must consume its own
  // record and no more, or every later read starts at the wrong byte.
  EXPECT_EQ(PointS(ss), s);
  EXPECT_EQ(PointI(ss), i);
  EXPECT_EQ(PointL(ss), l);
  const PointD dBack(ss);
  // Holds although the normals differ, because point equality looks at the coordinates only.
  EXPECT_EQ(dBack, d);
  EXPECT_EQ(dBack.frontNormal()[0], 0) << "the normal is not persisted";
  EXPECT_EQ(Point3I(ss), i3);
  const MPointI mBack(ss);
  EXPECT_EQ(mBack, m);
  // Indexes are checked on their own, so the test does not rely on == covering them.
  EXPECT_EQ(mBack.indexes(), m.indexes());
  const ElementD eBack(ss);
  EXPECT_EQ(eBack, e);
  EXPECT_EQ(eBack.indexes(), e.indexes());
  EXPECT_EQ(eBack.mPos(), spatial::outsideSurface);
  EXPECT_EQ(VectorS(ss), vs);
  EXPECT_EQ(VectorI(ss), vi);
  EXPECT_EQ(VectorD(ss), vd);
  EXPECT_EQ(Vector3D(ss), v3);
  EXPECT_EQ(SegmentI(ss), si);
  EXPECT_EQ(SegmentD(ss), sd);
  // Nothing may be left over: a record longer than its reader expects would show up here.
  EXPECT_EQ(ss.peek(), std::char_traits<char>::eof());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDictionary, GeometryPersist, ::testing::Bool());

/// The raw bytes of a value.
template <class T>
std::string raw(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

TEST(GeometryPersistLayout, PointAndMeshElementWriteTokensAndRawFields) {
  registerValueTypes();
  std::ostringstream point;
  Point3I(7, 24, 25).persist(point);
  // With no WriteFormatter attached, the token is plain text without length or terminator,
  // followed directly by the coordinates.
  EXPECT_EQ(point.str(), "TPoint<int,3>" + raw(7) + raw(24) + raw(25));

  std::ostringstream element;
  ElementD(PointD(3.4, 8.5), {5, 7}, spatial::boundarySurface).persist(element);
  // Each layer writes its own token and then its own fields, innermost first: the point, the
  // indexes as size_t, and last the surface position as a 32-bit integer, 1 for boundarySurface.
  EXPECT_EQ(element.str(), "TPoint<double,2>" + raw(3.4) + raw(8.5) + "MPoint<double,2>" + raw(size_t{5}) +
                               raw(size_t{7}) + "MeshElement<double,2>" + raw(std::int32_t{1}));

  std::ostringstream segment;
  SegmentI(PointI(1, 2), PointI(0, 5)).persist(segment);
  // The segment stores its lesser end first, so (0,5) is written before (1,2) although it was
  // passed second.
  EXPECT_EQ(segment.str(),
            "Segment<int,2>TPoint<int,2>" + raw(0) + raw(5) + "TPoint<int,2>" + raw(1) + raw(2));
}

TEST(GeometryPersistLayout, WrongTokenIsRefused) {
  registerValueTypes();
  std::stringstream ss;
  PointI(1, 2).persist(ss);
  // The stream holds the token of the int point, so the double point must throw instead of reading
  // the int bytes as coordinates.
  EXPECT_THROW(PointD p(ss), std::invalid_argument);
}

}  // namespace
