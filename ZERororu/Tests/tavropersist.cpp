// Group persist: round trips through binary files of the working directory: raw primitives behind a
// header with token dictionary, length-prefixed strings, vectors and arrays of points and ints, mesh
// points and elements, mesh definitions, volumes, segments, vectors behind headers with and without
// dictionary, element offsets, the circle front provider restored through the provider registry, the universe
// and its integer world; the registry's refusal of a second token text and the non-printable conversion. Each
// case registers the tokens it writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ElementOffset.h"
#include "FrontProvider.h"
#include "IndexVect.h"
#include "MPoint.h"
#include "Mesh.h"
#include "MeshDef.h"
#include "MeshElement.h"
#include "SVector.h"
#include "Segment.h"
#include "TPoint.h"
#include "Universe.h"
#include "Volume.h"
#include "World.h"
#include "boundaryproviders.h"
#include "convertNonPrintable.h"
#include "persist.h"
#include "persistContainers.h"

using tavro_persist::StdString;

namespace {

typedef spatial::TPoint<double, 2> DPoint;

// Neither value has an exact binary form, so the == checks further down hold only if a double
// comes back from the file bit for bit. A trip through rounded decimal text would fail them.
const double dx = 0.6665666666666666;  ///< first coordinate of every double test point
const double dy = 0.2858142857142857;  ///< second coordinate of every double test point

/// `name` opened for binary writing, truncated; a failed open or write throws.
std::ofstream openOut(const char* name) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  // The mask is set after the constructor has tried to open the file. If that failed, failbit is
  // already up and this call itself throws, so a case never goes on with a dead stream.
  out.exceptions(std::ios::badbit | std::ios::failbit | std::ios::eofbit);
  return out;
}

/// The element of the offset case's mesh: its cell centre and mesh index.
struct MockPoint {
  // Copies the values behind both pointers, two of each, so the element keeps nothing that belongs
  // to the caller.
  MockPoint(const size_t* i, const double* centre) : x(centre[0]), y(centre[1]), index{i[0], i[1]} {}
  double x, y;
  double unused[2];  ///< present, never set or read
  std::array<size_t, 2> index;
};

/// `name` opened for binary reading; a failed open or short read throws.
std::ifstream openIn(const char* name) {
  std::ifstream in(name, std::ios::binary);
  // Unlike openOut, eofbit is left out, since reaching the end of a file is no error here. A read
  // that comes up short still throws, because it sets failbit along with eofbit.
  in.exceptions(std::ios::badbit | std::ios::failbit);
  return in;
}

}  // namespace

TEST(persist, prim) {
  const short five = 5;
  const std::int64_t seven = 7;
  const double pi = 3.14159;
  {
    // The inner block ends the stream's life, which flushes and closes the file before openIn
    // opens it by the same name. The other cases use the same block for the same reason.
    std::ofstream out = openOut("prim.dat");
    tavro_persist::WriteFormatter formatter(out, 1, true);
    tavro_persist::binaryWrite(out, five);
    tavro_persist::binaryWrite(out, seven);
    tavro_persist::binaryWrite(out, pi);
  }
  std::ifstream in = openIn("prim.dat");
  // Must be built before the first binaryRead: it takes the header that WriteFormatter put ahead
  // of the primitives and leaves the stream at the first of them. Both sides name version 1.
  tavro_persist::ReadFormatter reader(in, 1);
  // The three variables have the types that were written and are read in the order of writing,
  // because the raw values carry nothing that would tell a reader their width.
  short f;
  std::int64_t s;
  double p;
  tavro_persist::binaryRead(in, f);
  tavro_persist::binaryRead(in, s);
  tavro_persist::binaryRead(in, p);
  ASSERT_TRUE(f == five);
  ASSERT_TRUE(s == seven);
  ASSERT_TRUE(p == pi);
}

TEST(persist, string) {
  const std::string dog = "dog";
  const std::string catfish = "catfish";
  const std::string caterpillar = "caterpillar";
  std::string toolong;
  for (int i = 0; i < 1000; i++) toolong += "x";
  {
    std::ofstream out = openOut("string.dat");
    StdString<unsigned char>::save(out, dog);
    StdString<unsigned char>::save(out, catfish);
    StdString<unsigned char>::save(out, caterpillar);
    StdString<unsigned short>::save(out, toolong);
    // The template argument is the type of the length prefix. An unsigned char counts to 255, so
    // 1000 characters are refused, while the unsigned short one line up holds them. The refused
    // save comes last, so whatever it might leave in the file lies behind the four strings read
    // back.
    ASSERT_THROW(StdString<unsigned char>::save(out, toolong), std::out_of_range);
  }
  std::ifstream in = openIn("string.dat");
  std::string back;
  // Each restore must name the prefix type its string was saved with. A different width would take
  // the wrong number of bytes as the length and put every later read out of step.
  StdString<unsigned char>::restore(in, back);
  ASSERT_TRUE(back == dog);
  StdString<unsigned char>::restore(in, back);
  ASSERT_TRUE(back == catfish);
  StdString<unsigned char>::restore(in, back);
  ASSERT_TRUE(back == caterpillar);
  StdString<unsigned short>::restore(in, back);
  ASSERT_TRUE(back == toolong);
}

TEST(persist, stringVector) {
  const std::vector<std::string> stooges = {"Moe", "Larry", "Curly"};
  {
    std::ofstream out = openOut("stringvec.dat");
    // The functor writes the single elements, and its template argument sets the length prefix of
    // each string. The reader below has to name unsigned char too.
    tavro_persist::save(out, stooges, tavro_persist::persistWriteString<unsigned char>());
  }
  std::ifstream in = openIn("stringvec.dat");
  std::vector<std::string> brothers;
  const tavro_persist::InsertFrom<tavro_persist::persistReadString<unsigned char>> reader;
  tavro_persist::restore<std::string,
                         tavro_persist::InsertFrom<tavro_persist::persistReadString<unsigned char>>>(
      in, brothers, reader);
  ASSERT_TRUE(stooges == brothers);
}

TEST(persist, TPoint) {
  {
    std::ofstream out = openOut("tpoint.dat");
    // The type is registered before its first persist, as the token written with the point comes
    // from the registry. The three-dimensional int point is a type of its own and needs its own
    // registration.
    DPoint::registerType();
    DPoint(dx, dy).persist(out);
    spatial::TPoint<int, 3>::registerType();
    spatial::TPoint<int, 3>(7, 24, 25).persist(out);
  }
  std::ifstream in = openIn("tpoint.dat");
  const DPoint d(in);
  const spatial::TPoint<int, 3> pythagorean(in);
  ASSERT_TRUE(d(spatial::cX) == dx);
  ASSERT_TRUE(d(spatial::cY) == dy);
}

TEST(persist, arrays) {
  DPoint::registerType();
  {
    std::array<DPoint, 7> c;
    std::array<int, 7> d;
    for (int i = 0; i < 7; i++) {
      c[i] = DPoint(dx + i, dy - i);
      d[i] = i * i;
    }
    std::ofstream out = openOut("arrays.dat");
    // The array functors are built around the stream they work on, whereas the vector cases pass
    // functors made without one. Points go through their own persist format, the ints as plain
    // binary.
    tavro_persist::save<DPoint, 7ul, tavro_persist::writeFunctor<tavro_persist::persistWrite>>(
        out, c, tavro_persist::writeFunctor<tavro_persist::persistWrite>(out));
    tavro_persist::save(out, d, tavro_persist::writeFunctor<tavro_persist::persistWriteBinaryType>(out));
  }
  std::ifstream in = openIn("arrays.dat");
  std::array<DPoint, 7> c;
  // Gives the points a known start that no expected value equals, so a slot left out by the
  // restore would show up in the comparison. The same holds for the zeroed ints from index 1 on;
  // d[3], for example, must come back as 9.
  c.fill(DPoint(0, 0));
  std::array<int, 7> d = {};
  tavro_persist::restore<DPoint, 7ul,
                         tavro_persist::readFunctor<tavro_persist::persistReadPersistentType<DPoint>>>(
      in, c, tavro_persist::readFunctor<tavro_persist::persistReadPersistentType<DPoint>>(in));
  tavro_persist::restore(in, d, tavro_persist::readFunctor<tavro_persist::persistReadBinaryType<int>>(in));
  for (int i = 0; i < 7; i++) {
    ASSERT_TRUE(c[i] == DPoint(dx + i, dy - i));
    ASSERT_TRUE(d[i] == i * i);
  }
}

TEST(persist, TPointVector) {
  // The engine keeps its default seed, so with a given standard library the count, from 2 to 30
  // inclusive, is the same on each run and a failure can be repeated.
  std::minstd_rand engine;
  std::uniform_int_distribution<short> counts(2, 30);
  const short n = counts(engine);
  DPoint::registerType();
  {
    std::vector<DPoint> points;
    for (int i = 0; i < n; i++) points.push_back(DPoint(i + dx, dy - i));
    std::vector<int> vec3;
    vec3.push_back(0);
    vec3.push_back(0);
    vec3.push_back(7);
    std::ofstream out = openOut("tpointvec.dat");
    tavro_persist::save(out, points, tavro_persist::persistWrite());
    tavro_persist::save(out, vec3, tavro_persist::persistWriteBinaryType());
  }
  std::ifstream in = openIn("tpointvec.dat");
  std::vector<DPoint> points;
  tavro_persist::restore<DPoint, tavro_persist::InsertFrom<tavro_persist::persistReadPersistentType<DPoint>>>(
      in, points, tavro_persist::InsertFrom<tavro_persist::persistReadPersistentType<DPoint>>());
  // The size is checked before the loop indexes up to n, so a short vector ends the case here
  // instead of being read past its end.
  ASSERT_TRUE(points.size() == static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    const DPoint& back = points[i];
    ASSERT_TRUE(back(spatial::cX) == dx + i);
    ASSERT_TRUE(back(spatial::cY) == dy - i);
  }
  std::vector<int> vec3;
  tavro_persist::restore<int, tavro_persist::InsertFrom<tavro_persist::persistReadBinaryType<int>>>(
      in, vec3, tavro_persist::InsertFrom<tavro_persist::persistReadBinaryType<int>>());
  // This vector follows the points in the file, so finding 7 in its last place also shows that
  // reading the points stopped exactly at their end.
  ASSERT_TRUE(vec3[2] == 7);
}

TEST(persist, MPoint) {
  DPoint::registerType();
  spatial::MPoint<double, 2>::registerType();
  spatial::MeshElement<double, 2>::registerType();
  const std::array<double, 2> r = {3.4, 8.5};
  const std::array<size_t, 2> i = {5, 7};
  const spatial::SurfacePosition sp = spatial::boundarySurface;
  {
    std::ofstream out = openOut("mpoint.dat");
    spatial::MPoint<double, 2>(DPoint(r[0], r[1]), i).persist(out);
    // The element repeats the coordinates and index of the mesh point and adds the surface
    // position, so r and i serve as expected values for both records and only mPos needs a check
    // of its own.
    spatial::MeshElement<double, 2>(DPoint(r[0], r[1]), i, sp).persist(out);
  }
  std::ifstream in = openIn("mpoint.dat");
  const spatial::MPoint<double, 2> d(in);
  ASSERT_TRUE(d(spatial::cX) == r[0]);
  ASSERT_TRUE(d(spatial::cY) == r[1]);
  ASSERT_TRUE(d.indexOf(0) == i[0]);
  ASSERT_TRUE(d.indexOf(1) == i[1]);
  const spatial::MeshElement<double, 2> f(in);
  ASSERT_TRUE(f(spatial::cX) == r[0]);
  ASSERT_TRUE(f(spatial::cY) == r[1]);
  ASSERT_TRUE(f.indexOf(0) == i[0]);
  ASSERT_TRUE(f.indexOf(1) == i[1]);
  ASSERT_TRUE(f.mPos() == sp);
}

TEST(persist, MeshDef) {
  std::ofstream out = openOut("meshDef.dat");
  const std::array<short, 2> origin = {2, 3};
  const std::array<short, 2> intervals = {0, 0};
  const std::array<size_t, 2> npoints = {11, 17};
  const spatial::MeshDef<short, 2> md(origin, intervals, npoints);
  spatial::MeshDef<short, 2>::registerType();
  md.persist(out);
  // Here the writing stream lives to the end of the case, so it is closed by hand. Without this
  // the definition could still sit in the buffer when the file is opened for reading.
  out.close();
  const long long cv = md.checkvalue();
  std::ifstream in = openIn("meshDef.dat");
  const spatial::MeshDef<short, 2> back(in);
  ASSERT_TRUE(back.startCorner(spatial::cX) == origin[0]);
  ASSERT_TRUE(back.startCorner(spatial::cY) == origin[1]);
  ASSERT_TRUE(back.interval(spatial::cX) == intervals[0]);
  ASSERT_TRUE(back.interval(spatial::cY) == intervals[1]);
  ASSERT_TRUE(back.numCells(spatial::cX) == npoints[0]);
  ASSERT_TRUE(back.numCells(spatial::cY) == npoints[1]);
  ASSERT_TRUE(back.checkvalue() == cv);
}

TEST(persist, volume) {
  typedef spatial::Volume<double, double, 2> VolumeD;
  VolumeD::registerType();
  DPoint::registerType();
  // Registering a type again has to be harmless, since many cases in this process register DPoint.
  // What the registry refuses is a second, different token for one type, as doubleRegister checks.
  DPoint::registerType();
  const VolumeD empty(0);
  VolumeD polygon(1);
  polygon.add(DPoint(0, 0));
  polygon.add(DPoint(1, 2));
  polygon.add(DPoint(2, 4));
  polygon.close();
  const double vol = polygon.volume();
  {
    std::ofstream out = openOut("volume.dat");
    empty.persist(out);
    polygon.persist(out);
  }
  std::ifstream in = openIn("volume.dat");
  // The empty volume was written first and must be read first, or the polygon's constructor would
  // start on the wrong record.
  const VolumeD emptyBack(in, nullptr);
  const VolumeD sback(in, nullptr);
  ASSERT_TRUE(sback.volume() == vol);
}

TEST(persist, segment) {
  DPoint::registerType();
  spatial::Segment<double, 2>::registerType();
  const spatial::Segment<double, 2> first(DPoint(dx, dy), DPoint(dx + 1, dy + 1));
  // Equal to the first segment, so one set of expected values does for both. Reading the second
  // correctly also shows that the first took no more and no less than its own record.
  const spatial::Segment<double, 2> second(DPoint(dx, dy), DPoint(dx + 1, dy + 1));
  {
    std::ofstream out = openOut("segment.dat");
    first.persist(out);
    second.persist(out);
  }
  std::ifstream in = openIn("segment.dat");
  const spatial::Segment<double, 2> back1(in);
  const spatial::Segment<double, 2> back2(in);
  ASSERT_TRUE(back1.a()(spatial::cX) == dx);
  ASSERT_TRUE(back1.a()(spatial::cY) == dy);
  ASSERT_TRUE(back2.a()(spatial::cX) == dx);
  ASSERT_TRUE(back2.a()(spatial::cY) == dy);
  ASSERT_TRUE(back1.b()(spatial::cX) == dx + 1);
  ASSERT_TRUE(back1.b()(spatial::cY) == dy + 1);
  ASSERT_TRUE(back2.b()(spatial::cX) == dx + 1);
  ASSERT_TRUE(back2.b()(spatial::cY) == dy + 1);
}

TEST(persist, doubleRegister) {
  struct Dummy {};
  // Dummy is local to this case, so no other code can have given it a token. The call stands
  // outside the try block, so an exception from this first registration counts as a failure.
  tavro_persist::Registrar::registerTypeToken("dummy", typeid(Dummy));
  try {
    tavro_persist::Registrar::registerTypeToken("whammy", typeid(Dummy));
  } catch (const std::invalid_argument&) {
    // Only invalid_argument ends the case well. Any other exception leaves the body and is
    // reported by the framework, and a normal return from the second registration runs on to FAIL.
    return;
  }
  FAIL() << " exception should have been thrown";
}

namespace {

/// Writes the two vectors behind a header of version 7, with or without dictionary, then reads them
/// back behind a read formatter.
void vectorsThroughHeader(const char* name, bool dictionary) {
  const spatial::SVector<double, 2> v1(1, 1);
  const spatial::SVector<double, 3> v2(1, -1, 2);
  {
    // The formatter is created and destroyed in a block of its own before the vectors are written,
    // and the read formatter likewise, so persisting and restoring must work with no formatter
    // alive. The reader is not told about the dictionary and has to cope with either header.
    std::ofstream out = openOut(name);
    { tavro_persist::WriteFormatter formatter(out, 7, dictionary); }
    v1.persist(out);
    v2.persist(out);
  }
  std::ifstream in = openIn(name);
  { tavro_persist::ReadFormatter reader(in, 7); }
  const spatial::SVector<double, 2> back1(in);
  const spatial::SVector<double, 3> back2(in);
  ASSERT_TRUE(back1 == v1);
  ASSERT_TRUE(back2 == v2);
}

}  // namespace

TEST(persist, vector) {
  spatial::SVector<double, 2>::registerType();
  spatial::SVector<double, 3>::registerType();
  vectorsThroughHeader("svector.dat", true);
  // A failed ASSERT in the helper returns only from the helper, so the case has to ask for it
  // before starting the second round.
  if (HasFatalFailure()) return;
  vectorsThroughHeader("svector2.dat", false);
}

TEST(persist, offset) {
  spatial::ElementOffset<2>::registerType();
  const spatial::MeshDef<double, 2> definition({-3.2, 7.0}, {0.34 / 30, 3.4 / 40}, {30, 40});
  const spatial::Mesh<double, 2, MockPoint> mesh(definition);
  const MockPoint* one = mesh.query(IndexVect(3, 4));
  const MockPoint* two = mesh.query(IndexVect(7, 12));
  {
    std::ofstream out = openOut("offset.dat");
    // The offset leads from cell (3, 4) to cell (7, 12), that is 4 and 8 cells on. Applied to the
    // first index after the restore it must give 3 + 4 = 7 and 4 + 8 = 12.
    spatial::ElementOffset<2>(one->index, two->index).persist(out);
  }
  std::ifstream in = openIn("offset.dat");
  const spatial::ElementOffset<2> offset(in);
  const MockPoint* back = mesh.at(one->index, offset);
  // Compares addresses, not contents: both pointers come from the same mesh, so they are equal
  // only if the restored offset leads to the very same element.
  ASSERT_TRUE(two == back);
}

TEST(persist, circle) {
  moving_boundary::Universe<2>& universe = moving_boundary::Universe<2>::get();
  // The universe is one object shared by the whole process and may still be set up from an earlier
  // case, so it is cleared before init.
  universe.destroy();
  universe.init({spatial::GeoLimit(-50, 50), spatial::GeoLimit(-50, 50)}, {0, 0});
  const std::unique_ptr<spatial::FrontProvider<int>> c(moving_boundary::circleFront(3, 4, 12, 0.3, 2));
  // Moves the front on before it is saved. The restored provider is not propagated, so its front
  // can match only if the file carries the advanced state.
  c->propagateTo(2.0);
  {
    std::ofstream out = openOut("circle.dat");
    c->persist(out);
  }
  std::ifstream in = openIn("circle.dat");
  const std::unique_ptr<spatial::FrontProvider<int>> p(moving_boundary::restoreFrontProvider(in));
  ASSERT_TRUE(p != nullptr);
  const std::vector<spatial::TPoint<int, 2>> orig = c->retrieveFront();
  const std::vector<spatial::TPoint<int, 2>> file = p->retrieveFront();
  ASSERT_TRUE(orig == file);
}

TEST(persist, world) {
  moving_boundary::Universe<2>& universe = moving_boundary::Universe<2>::get();
  moving_boundary::World<int, 2>::registerType();
  moving_boundary::Universe<2>::registerType();
  const moving_boundary::Universe<2>::LimitArray limits = {spatial::GeoLimit(-50, 50),
                                                           spatial::GeoLimit(-50, 50)};
  universe.destroy();
  universe.init(limits, {0, 0});
  const double uDiag = universe.diagonal();
  // The world is fetched only once the universe is initialized, because creating one without a
  // universe throws. Its scale and diagonal are then copied as plain values, to outlast the
  // destroy calls below.
  moving_boundary::World<int, 2>& world = moving_boundary::World<int, 2>::get();
  const double s = world.theScale();
  const int d = world.diagonal();
  {
    std::ofstream out = openOut("world.dat");
    universe.persist(out);
    world.persist(out);
  }
  // Both objects are torn down so that the checks cannot pass on values left in memory. The
  // universe is then restored first, matching the file order and the world's need for an existing
  // universe.
  universe.destroy();
  moving_boundary::World<int, 2>::get().destroy();
  std::ifstream in = openIn("world.dat");
  universe.restore(in);
  ASSERT_TRUE(universe.limits() == limits);
  ASSERT_TRUE(universe.diagonal() == uDiag);
  // Fetched anew after the destroy rather than used through the earlier reference.
  moving_boundary::World<int, 2>& back = moving_boundary::World<int, 2>::get();
  back.restore(in);
  ASSERT_TRUE(s == back.theScale());
  ASSERT_TRUE(d == back.diagonal());
}

TEST(persist, npc) {
  std::string s = "me";
  // Appends a control character, so the string printed raw and the converted one differ in their
  // last part. The case asserts nothing; the line is there to be read.
  s += '\x03';
  std::cout << s << ", " << tavro_util::convertNonPrintable(s) << std::endl;
}
