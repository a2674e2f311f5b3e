// A problem's saved record and restored form (records of problems that ran, from the problem's own
// persist; a local writer of the layout forges the records a problem never writes), the MATLAB debug
// dumps and tiling scripts behind the debug channels (and their reports when they cannot be written
// whole), and the two mesh plots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <ios>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "MatLabDebug.h"
#include "NoFileRoom.h"
#include "ProblemSupport.h"
#include "TavroFront.h"
#include "ThrowsBeginning.h"
#include "persist.h"
#include "test_clients.h"

namespace {

using namespace problem_test;
using moving_boundary::MeshElementNode;

/// The saved layout's fields that are not taken from the problem, and deliberate faults.
struct PersistenceLayout {
  std::uint64_t generation = 7;
  double time = 1.5;
  double frontStep = 0.125;
  double baseTime = 0.5;
  int baseGeneration = 3;
  double interval = 0.2;
  std::vector<std::uint16_t> boundary;  ///< storage positions; empty: the problem's boundary nodes
  std::vector<std::uint16_t> reservedA = {0, 23, 99};
  std::vector<std::uint16_t> reservedB;
  unsigned char percent = 10;
  unsigned char estimate = 1;
  std::optional<std::uint64_t> frontCount;     ///< written in place of the front's size
  std::optional<std::uint64_t> boundaryCount;  ///< written in place of the boundary list's size
};

/// Bytes of the saved layout and where its sections begin.
struct PersistenceBytes {
  std::string bytes;
  std::vector<size_t> sections;  ///< offsets: counters, front, mesh definition, mesh, lists, progress
};

template <class T>
void persistenceRaw(std::ostream& os, const T& value) {
  tavro_persist::binaryWrite(os, value);
}

void persistenceList(std::ostream& os, const std::vector<std::uint16_t>& positions,
                     std::optional<std::uint64_t> count = std::nullopt) {
  persistenceRaw(os, count.value_or(positions.size()));
  for (std::uint16_t p : positions) persistenceRaw(os, p);
}

/// Writes `impl` in the saved layout, with counters, lists and progress from `l`.
PersistenceBytes persistenceWrite(const MovingBoundaryParabolicProblemImpl& impl,
                                  const PersistenceLayout& l) {
  std::ostringstream os;
  PersistenceBytes out;
  auto mark = [&] { out.sections.push_back(static_cast<size_t>(os.tellp())); };
  mark();
  tavro_persist::TokenT<bool>::insert(os, typeid(MovingBoundaryParabolicProblemImpl));
  persistenceRaw(os, l.generation);
  persistenceRaw(os, l.time);
  persistenceRaw(os, l.frontStep);
  persistenceRaw(os, l.baseTime);
  persistenceRaw(os, l.baseGeneration);
  persistenceRaw(os, l.interval);
  mark();
  persistenceRaw(os, l.frontCount.value_or(impl.getCurrentFront().size()));
  for (const spatial::TPoint<int, 2>& p : impl.getCurrentFront()) p.persist(os);
  mark();
  impl.getMeshDef().persist(os);
  mark();
  impl.getMesh().persist(os);
  persistenceRaw(os, impl.getFullVolume());
  mark();
  std::vector<std::uint16_t> boundary = l.boundary;
  if (boundary.empty()) {
    for (const MeshElementNode* n : impl.getBoundaryNodes())
      boundary.push_back(static_cast<std::uint16_t>(impl.getMesh().position({n->indexOf(0), n->indexOf(1)})));
  }
  persistenceList(os, boundary, l.boundaryCount);
  persistenceList(os, l.reservedA);
  persistenceList(os, l.reservedB);
  mark();
  persistenceRaw(os, l.percent);
  if (l.percent != 0) persistenceRaw(os, l.estimate);
  out.bytes = os.str();
  return out;
}

/// The storage positions of a problem's node list.
std::vector<std::uint16_t> persistencePositions(const MovingBoundaryParabolicProblemImpl& impl,
                                                const std::vector<MeshElementNode*>& nodes) {
  std::vector<std::uint16_t> positions;
  for (const MeshElementNode* n : nodes)
    positions.push_back(static_cast<std::uint16_t>(impl.getMesh().positionOf(n)));
  return positions;
}

/// What `impl` holds, as the layout of persistenceWrite: its record is then the problem's own save.
PersistenceLayout persistenceLayoutOf(const MovingBoundaryParabolicProblemImpl& impl) {
  PersistenceLayout l;
  l.generation = impl.getGenerationCount();
  l.time = impl.getCurrentTime();
  l.frontStep = impl.getFrontTimeStep();
  l.baseTime = impl.getStepBaseTime();
  l.baseGeneration = impl.getStepBaseGeneration();
  l.interval = impl.getMeshInterval();
  l.reservedA = persistencePositions(impl, impl.getReservedNodesA());
  l.reservedB = persistencePositions(impl, impl.getReservedNodesB());
  l.percent = impl.getProgressPercent();
  l.estimate = impl.getEstimateTime() ? 1 : 0;
  return l;
}

/// The problem's own save, without stream header.
std::string persistenceSaved(const MovingBoundaryParabolicProblemImpl& impl) {
  std::ostringstream os;
  impl.persist(os);
  return os.str();
}

/// Whether two records are the same bytes; tells their sizes and the first offset where they differ.
::testing::AssertionResult persistenceSameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const size_t at = static_cast<size_t>(
      std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                    expected.begin())
          .first -
      actual.begin());
  return ::testing::AssertionFailure()
         << actual.size() << " bytes against " << expected.size() << ", first difference at offset " << at;
}

/// Each node's saved record, in storage order.
std::vector<std::string> persistenceNodeRecords(const MovingBoundaryParabolicProblemImpl::NodeMesh& mesh) {
  std::vector<std::string> records;
  for (const MeshElementNode& n : mesh) {
    std::ostringstream os;
    n.persist(os);
    records.push_back(os.str());
  }
  return records;
}

/// Restores from `bytes`; what it threw ("" when it did not), and how many bytes were left unread.
struct PersistenceRestore {
  std::unique_ptr<MovingBoundaryParabolicProblem> problem;
  std::string thrown;
  std::string kind;
  std::streamsize left = 0;
};

PersistenceRestore persistenceRestore(const MovingBoundarySetup& setup, std::istream& in) {
  PersistenceRestore r;
  ::testing::internal::CaptureStdout();
  try {
    r.problem = std::make_unique<MovingBoundaryParabolicProblem>(setup, in);
  } catch (const std::ios_base::failure& e) {
    r.kind = "failure";
    r.thrown = e.what();
  } catch (const std::length_error& e) {
    r.kind = "length";
    r.thrown = e.what();
  } catch (const std::out_of_range& e) {
    r.kind = "range";
    r.thrown = e.what();
  } catch (const std::invalid_argument& e) {
    r.kind = "argument";
    r.thrown = e.what();
  }
  ::testing::internal::GetCapturedStdout();
  return r;
}

PersistenceRestore persistenceRestore(const MovingBoundarySetup& setup, const std::string& bytes) {
  std::istringstream in(bytes);
  PersistenceRestore r = persistenceRestore(setup, in);
  in.clear();
  r.left = static_cast<std::streamsize>(bytes.size()) - static_cast<std::streamsize>(in.tellg());
  return r;
}

/// A stream buffer over bytes that cannot seek, so it cannot tell how many bytes are left.
class PersistenceOneWayBuffer : public std::streambuf {
 public:
  explicit PersistenceOneWayBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    setg(&bytes_[0], &bytes_[0], &bytes_[0] + bytes_.size());
  }

 private:
  std::string bytes_;
};

class ProblemPersistenceTest : public ProblemFixture {
 protected:
  void SetUp() override { problem = make(ProblemFields()); }
  std::unique_ptr<MovingBoundaryParabolicProblem> problem;
};

// Counters and lists that this problem never holds (reserved lists are filled only by a restore).
TEST_F(ProblemPersistenceTest, ForgedRecordRestoresAndIsSavedBackByteForByte) {
  MovingBoundaryParabolicProblem::registerType();
  const MovingBoundaryParabolicProblemImpl& original = problem->impl();
  for (unsigned char percent : {10, 0}) {
    SCOPED_TRACE(static_cast<int>(percent));
    PersistenceLayout layout;
    layout.percent = percent;
    const std::string forged = persistenceWrite(original, layout).bytes;
    const PersistenceRestore r = persistenceRestore(problem->setup(), forged);
    ASSERT_TRUE(r.problem) << r.thrown;
    EXPECT_TRUE(persistenceSameBytes(persistenceSaved(r.problem->impl()), forged));
    EXPECT_EQ(r.left, 0);  // with percent 0 no estimate byte is read
    const MovingBoundaryParabolicProblemImpl& back = r.problem->impl();
    EXPECT_EQ(back.getGenerationCount(), 7u);
    EXPECT_EQ(back.getCurrentTime(), 1.5);
    EXPECT_EQ(back.getFrontTimeStep(), 0.125);
    EXPECT_EQ(back.getStepBaseTime(), 0.5);
    EXPECT_EQ(back.getStepBaseGeneration(), 3);
    EXPECT_EQ(back.getMeshInterval(), 0.2);
    EXPECT_EQ(back.getMaxTime(), original.getMaxTime());
    EXPECT_EQ(back.getProgressPercent(), percent);
    EXPECT_EQ(back.getEstimateTime(), percent != 0);
    EXPECT_EQ(back.getFullVolume(), original.getFullVolume());
    EXPECT_EQ(back.getCurrentFront(), original.getCurrentFront());
    EXPECT_EQ(back.getMeshDef().checkvalue(), original.getMeshDef().checkvalue());
    EXPECT_EQ(back.getMeshDef().numCells(spatial::cX), 10u);
    EXPECT_EQ(persistenceNodeRecords(back.getMesh()), persistenceNodeRecords(original.getMesh()));

    // Lists point into the restored mesh: position p is node (p mod nx, p div nx).
    ASSERT_EQ(back.getBoundaryNodes().size(), original.getBoundaryNodes().size());
    for (size_t k = 0; k < back.getBoundaryNodes().size(); k++) {
      const MeshElementNode* n = back.getBoundaryNodes()[k];
      EXPECT_EQ(
          n, back.getMesh().query(IndexVect(static_cast<int>(original.getBoundaryNodes()[k]->indexOf(0)),
                                            static_cast<int>(original.getBoundaryNodes()[k]->indexOf(1)))));
    }
    const std::vector<MeshElementNode*>& a = back.getReservedNodesA();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], back.getMesh().query(IndexVect(0, 0)));
    EXPECT_EQ(a[1], back.getMesh().query(IndexVect(3, 2)));
    EXPECT_EQ(a[2], back.getMesh().query(IndexVect(9, 9)));
    EXPECT_TRUE(back.getReservedNodesB().empty());

    // Plotted alike; but there is no front to report or run.
    std::ostringstream before, after;
    original.plotAreas(before);
    back.plotAreas(after);
    EXPECT_EQ(after.str(), before.str());
    EXPECT_FALSE(r.problem->noReaction());
    EXPECT_THROW(r.problem->frontDescription(), std::logic_error);
    EXPECT_THROW(r.problem->run(), std::logic_error);
  }
}

TEST_F(ProblemPersistenceTest, TruncatedRecordsAreRefusedWhereverTheyEnd) {
  MovingBoundaryParabolicProblem::registerType();
  problem->reportProgress(10, true);  // so that the record ends in the estimate byte
  // The problem's own save, cut at the sections of the layout as the local writer spells it out.
  const PersistenceBytes valid = persistenceWrite(problem->impl(), persistenceLayoutOf(problem->impl()));
  ASSERT_TRUE(persistenceSameBytes(persistenceSaved(problem->impl()), valid.bytes));
  std::vector<size_t> cuts = {0, 1, valid.bytes.size() - 1};
  for (size_t s : valid.sections) {
    for (size_t d : {1, 2, 9}) {
      if (s >= d) cuts.push_back(s - d);
      cuts.push_back(s + d);
    }
  }
  for (size_t c = 3; c < valid.bytes.size(); c += valid.bytes.size() / 40) cuts.push_back(c);
  for (size_t cut : cuts) {
    if (cut >= valid.bytes.size()) continue;
    SCOPED_TRACE(cut);
    const PersistenceRestore r = persistenceRestore(problem->setup(), valid.bytes.substr(0, cut));
    EXPECT_FALSE(r.problem);
    EXPECT_FALSE(r.kind.empty()) << "no failure of the restore's kinds";
  }
  // Ending inside a node list or before the estimate byte names the field.
  const size_t progress = valid.sections.back();
  EXPECT_EQ(persistenceRestore(problem->setup(), valid.bytes.substr(0, progress - 1))
                .thrown.rfind("restored problem ends in reservedNodesB", 0),
            0u);
  EXPECT_EQ(persistenceRestore(problem->setup(), valid.bytes.substr(0, progress + 1))
                .thrown.rfind("restored problem ends in estimateTime", 0),
            0u);
}

TEST_F(ProblemPersistenceTest, CountsAndPositionsBeyondTheRecordAreRefused) {
  MovingBoundaryParabolicProblem::registerType();
  const MovingBoundaryParabolicProblemImpl& impl = problem->impl();
  struct Case {
    const char* what;
    PersistenceLayout layout;
    const char* kind;
    const char* text;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, const char* kind, const char* text, auto change) {
    PersistenceLayout l;
    change(l);
    cases.push_back({what, l, kind, text});
  };
  add("front count far beyond the bytes", "length", "larger than the",
      [](PersistenceLayout& l) { l.frontCount = std::uint64_t(1) << 40; });
  add("front count of 2^64 - 1", "length", "larger than the largest vector",
      [](PersistenceLayout& l) { l.frontCount = ~std::uint64_t(0); });
  add("boundary count beyond the bytes", "length", "larger than the",
      [](PersistenceLayout& l) { l.boundaryCount = std::uint64_t(1) << 33; });
  add("boundary count one past its entries, into the next list", "failure", "restored problem ends in",
      [](PersistenceLayout& l) {
        l.boundary = {1, 2};
        l.reservedA.clear();
        l.percent = 0;
        // 13 positions fit the 21 bytes left but only 10 can be read from them.
        l.boundaryCount = 13;
      });
  add("position nx * ny", "range", "restored reservedNodesA position 100 beyond the 100 nodes of the mesh",
      [](PersistenceLayout& l) {
        l.reservedA = {5, 100};
      });
  add("position 65535", "range", "restored reservedNodesB position 65535 beyond",
      [](PersistenceLayout& l) { l.reservedB = {65535}; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PersistenceRestore r = persistenceRestore(problem->setup(), persistenceWrite(impl, c.layout).bytes);
    EXPECT_FALSE(r.problem);
    EXPECT_EQ(r.kind, c.kind) << r.thrown;
    EXPECT_NE(r.thrown.find(c.text), std::string::npos) << r.thrown;
  }
  // The last node is the last position accepted.
  PersistenceLayout last;
  last.reservedB = {99};
  const PersistenceRestore r = persistenceRestore(problem->setup(), persistenceWrite(impl, last).bytes);
  ASSERT_TRUE(r.problem) << r.thrown;
  EXPECT_EQ(r.problem->impl().getReservedNodesB().front(),
            r.problem->impl().getMesh().query(IndexVect(9, 9)));

  // A stream that cannot tell its length: the huge counts are read on until something does not fit,
  // nothing reserved for them up front.
  for (const char* which : {"front", "boundary"}) {
    SCOPED_TRACE(which);
    PersistenceLayout l;
    (which[0] == 'f' ? l.frontCount : l.boundaryCount) = std::uint64_t(1) << 40;
    PersistenceOneWayBuffer buffer(persistenceWrite(impl, l).bytes);
    std::istream oneWay(&buffer);
    const PersistenceRestore r = persistenceRestore(problem->setup(), oneWay);
    EXPECT_FALSE(r.problem);
    // Read on, the next record's bytes make a wrong token or a position beyond the mesh.
    EXPECT_FALSE(r.kind.empty());
  }

  // Another record's token is refused before anything is read.
  std::string wrong = persistenceWrite(impl, PersistenceLayout()).bytes;
  wrong[0] ^= 1;
  EXPECT_EQ(persistenceRestore(problem->setup(), wrong).kind, "argument");
}

// ---- saves of problems that ran

/// Problems whose front the front-tracking library moves; the library is reset around each test.
class ProblemSaveTest : public ProblemFixture {
 protected:
  void SetUp() override {
    SimulationMessaging::create();
    spatial::TavroFront<int>::resetForTests();
    MovingBoundaryParabolicProblem::registerType();
  }
  void TearDown() override {
    spatial::TavroFront<int>::resetForTests();
    ProblemFixture::TearDown();
  }
};

/// A stream header around the problem's record, with or without token dictionary.
std::string persistenceSavedInStream(const MovingBoundaryParabolicProblem& p, bool dictionary) {
  std::ostringstream os;
  tavro_persist::WriteFormatter header(os, 1, dictionary);
  p.persist(os);
  return os.str();
}

/// Restores a problem from a stream persistenceSavedInStream wrote; it must read the stream to its end.
std::unique_ptr<MovingBoundaryParabolicProblem> persistenceRestoreFromStream(const MovingBoundarySetup& setup,
                                                                             const std::string& bytes) {
  std::istringstream is(bytes);
  tavro_persist::ReadFormatter header(is, 1);
  auto p = std::make_unique<MovingBoundaryParabolicProblem>(setup, is);
  EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
  return p;
}

// A save writes the whole record, and a restore from it gives the same problem.
TEST_F(ProblemSaveTest, ProblemThatRanRestoresTheSameAndSavesTheSameBytes) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> species;
    const char* velocityX;
    const char* velocityY;
    const char* outputTimeStep;
    unsigned char percent;  ///< 0: no progress reports
    bool estimate;
    bool dictionary;
  };
  const std::vector<Case> cases = {
      {"one species, still front", {{"a", "1+x*y", "0", "0.1", ""}}, "0", "0", "", 0, false, false},
      {"two species, constant velocity, output interval",
       {{"a", "1", "0", "0.1", ""}, {"b", "2-x", "0.5*a", "0.05", ""}},
       "0.2",
       "-0.1",
       "0.2",
       25,
       true,
       true},
      {"three species, velocity over space",
       {{"a", "1", "0", "0.1", ""}, {"b", "x*x", "0", "0.02", ""}, {"c", "0.5", "-c", "0.05", ""}},
       "0.3*x",
       "0.3*y",
       "",
       10,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spatial::TavroFront<int>::resetForTests();
    ProblemFields f;
    f.nodes = 16;
    f.maxTime = "0.3";
    f.frontTimeStep = "0.1";
    f.level = "x*x+y*y-0.3";
    f.species = c.species;
    f.velocityX = c.velocityX;
    f.velocityY = c.velocityY;
    f.outputTimeStep = c.outputTimeStep;
    const MovingBoundarySetup setup = problemSetup(f);
    std::unique_ptr<MovingBoundaryParabolicProblem> ran, back;
    std::string saved;
    const CapturedRun run = capturedRun([&] {
      ran = std::make_unique<MovingBoundaryParabolicProblem>(setup);
      if (c.percent != 0) ran->reportProgress(c.percent, c.estimate);
      ran->run();
      saved = persistenceSavedInStream(*ran, c.dictionary);
      back = persistenceRestoreFromStream(setup, saved);
    });
    ASSERT_EQ(run.failure, "");
    const MovingBoundaryParabolicProblemImpl& a = ran->impl();
    const MovingBoundaryParabolicProblemImpl& b = back->impl();
    EXPECT_GE(a.getGenerationCount(), 3u);  // it ran
    EXPECT_EQ(b.getGenerationCount(), a.getGenerationCount());
    EXPECT_EQ(b.getCurrentTime(), a.getCurrentTime());
    EXPECT_EQ(b.getFrontTimeStep(), a.getFrontTimeStep());
    EXPECT_EQ(b.getStepBaseTime(), a.getStepBaseTime());
    EXPECT_EQ(b.getStepBaseGeneration(), a.getStepBaseGeneration());
    EXPECT_EQ(b.getMeshInterval(), a.getMeshInterval());
    EXPECT_EQ(b.getFullVolume(), a.getFullVolume());
    EXPECT_EQ(b.getProgressPercent(), c.percent);
    EXPECT_EQ(b.getEstimateTime(), c.estimate);
    EXPECT_EQ(b.getCurrentFront(), a.getCurrentFront());
    EXPECT_EQ(b.getMeshDef().checkvalue(), a.getMeshDef().checkvalue());
    EXPECT_EQ(persistenceNodeRecords(b.getMesh()), persistenceNodeRecords(a.getMesh()));
    ASSERT_FALSE(a.getBoundaryNodes().empty());
    EXPECT_EQ(persistencePositions(b, b.getBoundaryNodes()), persistencePositions(a, a.getBoundaryNodes()));
    EXPECT_TRUE(b.getReservedNodesA().empty());
    EXPECT_TRUE(b.getReservedNodesB().empty());
    for (auto plot :
         {&MovingBoundaryParabolicProblem::plotAreas, &MovingBoundaryParabolicProblem::plotPolygons}) {
      std::ostringstream before, after;
      ((*ran).*plot)(before);
      ((*back).*plot)(after);
      EXPECT_EQ(after.str(), before.str());
    }
    EXPECT_TRUE(persistenceSameBytes(persistenceSavedInStream(*back, c.dictionary), saved));
  }
}

/// A stream buffer that takes at most `capacity` bytes and whose flush fails when `syncFails` is set.
class PersistenceLimitedBuffer : public std::streambuf {
 public:
  PersistenceLimitedBuffer(size_t capacity, bool syncFails) : capacity_(capacity), syncFails_(syncFails) {}
  size_t taken() const { return bytes_.size(); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (bytes_.size() >= capacity_) return traits_type::eof();
    bytes_.push_back(traits_type::to_char_type(c));
    return c;
  }
  int sync() override { return syncFails_ ? -1 : 0; }

 private:
  size_t capacity_;
  bool syncFails_;
  std::string bytes_;
};

// A save is refused with a clear failure: before anything is written where the record cannot hold the
// problem, and whenever the stream does not take the whole record.
TEST_F(ProblemPersistenceTest, SavesThatCannotBeMadeWholeAreRefused) {
  MovingBoundaryParabolicProblem::registerType();
  const size_t size = persistenceSaved(problem->impl()).size();
  struct Case {
    const char* what;
    size_t capacity;
    bool syncFails;
    bool exceptionMask;
  };
  for (const Case& c :
       {Case{"stream takes nothing", 0, false, false}, Case{"stream full part-way", 100, false, false},
        Case{"stream full part-way, exception mask", 100, false, true},
        Case{"flush fails", size, true, false}}) {
    SCOPED_TRACE(c.what);
    PersistenceLimitedBuffer buffer(c.capacity, c.syncFails);
    std::ostream os(&buffer);
    if (c.exceptionMask) os.exceptions(std::ios::badbit | std::ios::failbit);
    EXPECT_THROW(problem->persist(os), std::ios_base::failure);
    EXPECT_EQ(buffer.taken(), std::min(c.capacity, size));  // the flush case took the whole record
  }

  // A listed node that is not the mesh's: here the mesh was restored anew under the boundary list.
  MovingBoundaryParabolicProblemImpl& impl = problem->impl();
  std::stringstream mesh;
  impl.getMesh().persist(mesh);
  impl.getMesh().restore(mesh, impl.getMesh().at({0, 0})->getEnvironment());
  std::ostringstream untouched;
  EXPECT_TRUE(throwsBeginning<std::logic_error>(
      [&] { impl.persist(untouched); }, "boundaryNodes entry 0 is not a node of the problem's mesh at "));
  EXPECT_TRUE(untouched.str().empty());
}

// A stream that is not good refuses writes without setting failbit: the save is refused before it writes
// anything, also after a restore that read the stream to its end.
TEST_F(ProblemPersistenceTest, SavesIntoAStreamThatIsNotGoodAreRefusedWithNothingWritten) {
  MovingBoundaryParabolicProblem::registerType();
  const std::string record = persistenceSaved(problem->impl());
  const std::string fileName = ::testing::TempDir() + "problem_save_after_end.bin";
  struct Case {
    const char* what;
    std::function<void(std::iostream&)> prepare;  ///< brings the stream into the state under test
  };
  const std::vector<Case> cases = {
      {"eofbit", [](std::iostream& s) { s.setstate(std::ios::eofbit); }},
      {"failbit", [](std::iostream& s) { s.setstate(std::ios::failbit); }},
      {"badbit", [](std::iostream& s) { s.setstate(std::ios::badbit); }},
      {"restored from the stream, then peeked at its end",
       [&](std::iostream& s) {
         problem->persist(s);
         MovingBoundaryParabolicProblem back(problem->setup(), s);
         s.peek();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::stringstream s;
    c.prepare(s);
    const size_t before = s.str().size();
    EXPECT_THROW(problem->persist(s), std::ios_base::failure);
    EXPECT_EQ(s.str().size(), before);
  }

  // A file read to its end with only failbit cleared still holds eofbit.
  {
    std::ofstream(fileName, std::ios::binary) << record;
    std::fstream f(fileName, std::ios::in | std::ios::out | std::ios::binary);
    MovingBoundaryParabolicProblem back(problem->setup(), f);
    f.peek();
    f.clear(f.rdstate() & ~std::ios::failbit);
    EXPECT_THROW(back.persist(f), std::ios_base::failure);
  }
  std::ifstream written(fileName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), record);
  std::filesystem::remove(fileName);
}

// Node lists hold 2-byte positions: a mesh of more than 65,536 nodes cannot be saved.
TEST_F(ProblemPersistenceTest, MeshBeyondTwoBytePositionsIsRefusedBeforeWriting) {
  MovingBoundaryParabolicProblem::registerType();
  ProblemFields f;
  f.nodes = 258;  // 66,564 nodes; the mesh intervals must stay even
  const auto big = make(f);
  std::ostringstream os;
  EXPECT_TRUE(throwsBeginning<std::out_of_range>([&] { big->persist(os); },
                                                 "problem of 66564 nodes cannot be saved: its node lists "
                                                 "hold 2-byte positions, at most 65536 nodes at "));
  EXPECT_TRUE(os.str().empty());
}

// ---- debug dumps, tiling scripts and mesh plots

/// Files land in a fresh scratch directory; the debug channels are switched off and the full-dump
/// choice forgotten afterwards.
class ProblemDebugOutputTest : public ProblemFixture {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    SimulationMessaging::create();
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tavro-problem-debug-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    fs::current_path(scratch_);
    MovingBoundaryParabolicProblemImpl::resetDebugDumpChoice();
  }
  void TearDown() override {
    for (const char* channel : {"frontmove", "frontmovefull", "tiling", "tilingmovie", "collectmass"})
      matlabBridge::MatLabDebug::instance.set(channel, false);
    MovingBoundaryParabolicProblemImpl::resetDebugDumpChoice();
    std::filesystem::current_path(previous_);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    ProblemFixture::TearDown();
  }
  static void channel(const char* name) { matlabBridge::MatLabDebug::instance.set(name, true); }
  /// The names of the files written into the scratch directory, sorted.
  std::vector<std::string> written() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string contents(const std::string& name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  /// A one-step problem run to its end, its output swallowed; 20 x 20 nodes, so that some inside nodes
  /// lie two cells or more from the boundary.
  void runOneStep() {
    ProblemFields f;
    f.nodes = 20;
    f.maxTime = "0.25";
    const auto p = make(f);
    ::testing::internal::CaptureStdout();
    p->run();
    ::testing::internal::GetCapturedStdout();
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path scratch_;
};

TEST_F(ProblemDebugOutputTest, ChannelsOffWriteNothing) {
  runOneStep();
  EXPECT_TRUE(written().empty());
}

TEST_F(ProblemDebugOutputTest, FrontMoveDumpsOfARunAndTheirContent) {
  channel("frontmove");
  runOneStep();
  EXPECT_EQ(written(), (std::vector<std::string>{"frontmove000s.m", "frontmove001a.m", "frontmove001b.m"}));
  const std::string start = contents("frontmove000s.m");
  EXPECT_EQ(start.rfind("fprintf(1,'Time 0\\n');\nfigure('Name','Time 0');\n", 0), 0u) << start.substr(0, 80);
  EXPECT_EQ(contents("frontmove001b.m").rfind("fprintf(1,'Time 0.25\\n');", 0), 0u);

  // After the offsets: the far corner is outside at distance class 2, every set is drawn in order,
  // then the front; no control volumes without full dumps.
  const std::string after = contents("frontmove001a.m");
  EXPECT_NE(after.find(",'0,0-2');\n"), std::string::npos);
  const size_t openBlue = after.find(",3,'b');");
  const size_t filledBlue = after.find(",2,'b', 'fill');");
  const size_t green = after.find(",2,'g', 'fill');");
  const size_t filledRed = after.find(",2,'r', 'fill');");
  const size_t openRed = after.find(",3,'r');");
  const size_t front = after.find("plot(plotPolygonMatrix(:,1),plotPolygonMatrix(:,2),'k','LineWidth',1);");
  ASSERT_NE(openBlue, std::string::npos);
  EXPECT_LT(openBlue, filledBlue);
  EXPECT_LT(filledBlue, green);
  EXPECT_LT(green, filledRed);
  EXPECT_LT(filledRed, openRed);
  EXPECT_LT(openRed, front);
  EXPECT_NE(front, std::string::npos);
  EXPECT_EQ(after.find("plotPolygonsMatrix"), std::string::npos);
}

TEST_F(ProblemDebugOutputTest, DumpNamesAndTheFullDumpChoiceReadOnce) {
  const auto p = make(ProblemFields());
  const MovingBoundaryParabolicProblemImpl& impl = p->impl();
  impl.debugDump(1234, 'b');
  impl.debugDump(7, 'a');
  EXPECT_EQ(written(), (std::vector<std::string>{"frontmove007a.m", "frontmove1234b.m"}));
  EXPECT_EQ(contents("frontmove007a.m").find("plotPolygonsMatrix"), std::string::npos);
  // The choice was made at the first dump: switching the channel on later changes nothing...
  channel("frontmovefull");
  impl.debugDump(8, 'a');
  EXPECT_EQ(contents("frontmove008a.m").find("plotPolygonsMatrix"), std::string::npos);
  // ...until it is read again.
  MovingBoundaryParabolicProblemImpl::resetDebugDumpChoice();
  impl.debugDump(9, 'a');
  EXPECT_NE(contents("frontmove009a.m").find("plot(plotPolygonsMatrix(:,1),plotPolygonsMatrix(:,2),'k');"),
            std::string::npos);
}

TEST_F(ProblemDebugOutputTest, TilingScriptsAtConstruction) {
  channel("tiling");
  channel("tilingmovie");
  make(ProblemFields());
  const std::string master = contents("tilingMaster.m");
  EXPECT_NE(master.find("tilingX5Y5\npause(0.5);\n"), std::string::npos);
  EXPECT_EQ(master.find("tilingX0Y0"), std::string::npos);  // outside: no control volume
  const std::string node = contents("tilingX5Y5.m");
  EXPECT_EQ(node.rfind("cla;\n", 0), 0u);
  EXPECT_NE(node.find("'b');"), std::string::npos);  // the front, blue
  EXPECT_NE(node.find("text("), std::string::npos);  // the node's own description
  EXPECT_FALSE(std::filesystem::exists("tilingX0Y0.m"));

  const std::string movie = contents("tilingMovie.m");
  EXPECT_EQ(movie.rfind(
                "% move 'axis' command to beginning of file\nfigure('Name','Tiling, the movie');\ncla;\n", 0),
            0u);
  EXPECT_NE(movie.find("movieStore(1) = getframe;"), std::string::npos);
  const size_t tail = movie.find("% move this to top before executing \naxis([");
  ASSERT_NE(tail, std::string::npos);
  const std::string end = "movie(movieStore,1,12);\n";
  EXPECT_EQ(movie.substr(movie.size() - end.size()), end);
}

// A script that cannot be written whole is reported by its name and the system's reason, and the
// problem goes on.
TEST_F(ProblemDebugOutputTest, ScriptsWithoutFileRoomAreReportedAndTheProblemGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> write;
    std::vector<std::string> reports;  ///< patterns of the reports expected
  };
  const std::string tooLarge = ": File too large\n";
  const Case cases[] = {
      {"front-move dump",
       [&] { make(ProblemFields())->impl().debugDump(1, 'a'); },
       {"WARNING: can't write frontmove001a\\.m" + tooLarge}},
      {"tiling scripts",
       [&] {
         channel("tiling");
         channel("tilingmovie");
         // Built without make(), whose capture of standard output would need file room.
         MovingBoundaryParabolicProblem(problemSetup(ProblemFields()), scriptedCircle(record));
       },
       {"WARNING: can't write tilingMaster\\.m" + tooLarge, "WARNING: can't write tilingX5Y5\\.m" + tooLarge,
        "WARNING: can't write tilingMovie\\.m" + tooLarge}},
      {"mass collection scripts of a growing front",
       [&] {
         channel("collectmass");
         ProblemFields f;
         f.maxTime = "0.25";
         f.frontTimeStep = "0.125";
         f.species = {{"a", "1+x*y", "0", "0.1", ""}};
         make(f, [](double t) { return 0.5 + 0.3 * t; })->run();
       },
       {"WARNING: can't write collection[0-9]+\\.m" + tooLarge}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string printed = file_room::printedWithoutFileRoom([&] {
      c.write();
      std::cout << "went on\n";
    });
    for (const std::string& report : c.reports) EXPECT_THAT(printed, ::testing::ContainsRegex(report));
    EXPECT_THAT(printed, ::testing::EndsWith("went on\n"));
  }
}

/// Per generation of a run: the first amount and the control-volume area of every inside node by its
/// label "i,j", and the numbers of the collection scripts that appeared during its step.
class CollectionRecorder : public moving_boundary::MovingBoundaryElementClient {
 public:
  struct Figures {
    double mass;
    double area;
  };
  struct Generation {
    std::map<std::string, Figures> nodes;
    std::vector<int> scripts;
  };
  /// Script numbers are taken from the names of the working directory's collection scripts; `seen`
  /// holds those already counted, over runs.
  explicit CollectionRecorder(std::set<int>& seen) : seen_(seen) {}
  std::string outputName() const override { return ""; }
  void time(double, unsigned int, bool, const moving_boundary::GeometryInfo&) override {
    generations.emplace_back();
  }
  void simulationComplete() override {}
  void element(const MeshElementNode& node) override {
    std::ostringstream label;
    label << node.indexOf(0) << ',' << node.indexOf(1);
    generations.back().nodes[label.str()] = {node.getMass().at(0), node.getControlVolume().volume()};
  }
  void iterationComplete() override {
    const std::regex name("collection([0-9]+)\\.m");
    for (const auto& e : std::filesystem::directory_iterator(".")) {
      const std::string file = e.path().filename();
      std::smatch m;
      if (!std::regex_match(file, m, name)) continue;
      const int number = std::stoi(m[1]);
      if (!seen_.insert(number).second) continue;
      EXPECT_EQ(file, collectionScript(number)) << "at least two digits, zero-filled";
      generations.back().scripts.push_back(number);
    }
  }
  static std::string collectionScript(int number) {
    std::ostringstream name;
    name << "collection" << std::setfill('0') << std::setw(2) << number << ".m";
    return name.str();
  }
  std::vector<Generation> generations;

 private:
  std::set<int>& seen_;
};

/// What a collection script says: its numbers as Octave reads them (the three raw areas, the giver's
/// amount, the transfer, and the areas of its three polygon collections) and the two labels of its
/// comment lines.
struct CollectionScript {
  double nodevol, nbvol, ivol, sourcemass, transfermass, nodeArea, neighborArea, intersectArea;
  std::string node, neighbor;
};

/// The problem debug fixture reading back collection scripts.
class CollectionScriptsTest : public ProblemDebugOutputTest {
 protected:
  /// Runs every collection script through Octave and reads back what each defines; empty (and the test
  /// to be skipped) without Octave.
  static std::map<int, CollectionScript> readCollections(const std::set<int>& numbers) {
    std::vector<std::string> readers;
    for (int n : numbers) {
      const std::string script = CollectionRecorder::collectionScript(n);
      readers.push_back("read_" + script);
      std::ofstream out(readers.back());
      out << "source('" << script << "');\n"
          << "areaTotals = [0 0 0];\nareaNames = {'nodeArea', 'neighborArea', 'intersectArea'};\n"
          << "for areaIndex = 1:3, for areaVar = who([areaNames{areaIndex} '*'])', "
          << "areaTotals(areaIndex) += eval(areaVar{1}); end, end\n"
          << "printf('read %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\\n', " << n
          << ", nodevol, nbvol, ivol, sourcemass, transfermass, areaTotals);\n";
    }
    const tavro_clients::Opened opened = tavro_clients::openWith("octave", readers);
    std::map<int, CollectionScript> read;
    if (opened.status == 77) return read;
    EXPECT_EQ(opened.status, 0) << opened.output;
    const std::regex comments(
        "\n%transOutBndMassCollected ([0-9]+,[0-9]+) vol [^\n]*\n%neighbor ([0-9]+,[0-9]+) vol [^\n]*\n"
        "%intersection vol ");
    std::istringstream lines(opened.output);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string word;
      int n = 0;
      CollectionScript c{};
      if (!(fields >> word >> n) || word != "read") continue;
      fields >> c.nodevol >> c.nbvol >> c.ivol >> c.sourcemass >> c.transfermass >> c.nodeArea >>
          c.neighborArea >> c.intersectArea;
      const std::string text = contents(CollectionRecorder::collectionScript(n));
      std::smatch labels;
      EXPECT_TRUE(std::regex_search(text, labels, comments)) << text;
      if (labels.size() == 3) {
        c.node = labels[1];
        c.neighbor = labels[2];
      }
      read[n] = c;
    }
    EXPECT_EQ(read.size(), numbers.size()) << opened.output;
    return read;
  }
};

// A growing front moves nodes onto the boundary in every step; each takes mass from the neighbours its
// new control volume overlaps, and a script is written per giving neighbour. Two problems run one after
// the other: their scripts are numbered on, without gaps.
TEST_F(CollectionScriptsTest, ScriptsOfAGrowingFrontRunOnAndAgreeWithTheNodes) {
  channel("collectmass");
  std::set<int> seen;
  std::vector<std::unique_ptr<CollectionRecorder>> runs;
  for (int run = 0; run < 2; run++) {
    ProblemFields f;
    f.maxTime = "0.5";
    f.frontTimeStep = "0.125";
    f.species = {{"a", "1+x*y", "0", "0.1", ""}};
    const auto p = make(f, [](double t) { return 0.5 + 0.3 * t; });
    runs.push_back(std::make_unique<CollectionRecorder>(seen));
    p->add(*runs.back());
    ::testing::internal::CaptureStdout();
    p->run();
    ::testing::internal::GetCapturedStdout();
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(*seen.rbegin() - *seen.begin() + 1, static_cast<int>(seen.size())) << "numbers run on";
  const std::map<int, CollectionScript> read = readCollections(seen);
  if (read.empty()) GTEST_SKIP() << "no Octave";

  for (const auto& run : runs) {
    for (const CollectionRecorder::Generation& g : run->generations) {
      // Per collecting node and per giver: the amounts moved in this step.
      std::map<std::string, double> taken, given;
      for (int n : g.scripts) {
        SCOPED_TRACE(CollectionRecorder::collectionScript(n));
        const CollectionScript& c = read.at(n);
        ASSERT_EQ(g.nodes.count(c.node), 1u);
        EXPECT_DOUBLE_EQ(c.nodevol, g.nodes.at(c.node).area);
        EXPECT_NEAR(c.nodeArea, c.nodevol, 1e-9 * c.nodevol);
        EXPECT_NEAR(c.neighborArea, c.nbvol, 1e-9 * c.nbvol);
        EXPECT_NEAR(c.intersectArea, c.ivol, 1e-9 * c.ivol);
        EXPECT_GT(c.transfermass, 0);
        taken[c.node] += c.transfermass;
        given[c.neighbor] += c.transfermass;
      }
      for (const auto& t : taken)
        EXPECT_NEAR(g.nodes.at(t.first).mass, t.second, 1e-12 * t.second) << t.first;
      // What a giver holds after the step and what it gave make up the amount its scripts name.
      for (int n : g.scripts) {
        const CollectionScript& c = read.at(n);
        ASSERT_EQ(g.nodes.count(c.neighbor), 1u);
        EXPECT_NEAR(g.nodes.at(c.neighbor).mass + given.at(c.neighbor), c.sourcemass, 1e-12 * c.sourcemass)
            << CollectionRecorder::collectionScript(n);
      }
    }
  }
}

TEST_F(ProblemDebugOutputTest, MeshPlotsByAreaAndByConcentration) {
  const auto p = make(ProblemFields());
  std::ostringstream areas;
  p->plotAreas(areas);
  const std::string a = areas.str();
  // Node (5, 5) is number 56: a single square of 0.2 x 0.2, checked against polyarea.
  EXPECT_NE(a.find("patchMatrix56volume = 0.04;\npatchMatrix56check = polyarea(patchMatrix56(:,1),"
                   "patchMatrix56(:,2));\nassert( abs(patchMatrix56check - 0.04) < 1e-3);\n"),
            std::string::npos);
  EXPECT_NE(a.find("plot(plotPolygonMatrix(:,1),plotPolygonMatrix(:,2),'k','LineWidth',3);"),
            std::string::npos);
  EXPECT_NE(a.find("fprintf(1,'[0,0]empty\\n');"), std::string::npos);
  EXPECT_NE(a.find("fprintf(1,'[5,5]\\n');"), std::string::npos);
  const size_t axis = a.find("caxis( [");
  ASSERT_NE(axis, std::string::npos);
  EXPECT_LT(axis, a.find(",2,'g', 'fill');"));
  EXPECT_LT(a.find(",2,'g', 'fill');"), a.find(",2,'r', 'fill');"));

  std::ostringstream concentrations;
  p->plotPolygons(concentrations);
  const std::string c = concentrations.str();
  EXPECT_NE(c.find("patch(patchMatrix56(:,1),patchMatrix56(:,2),1,'CDataMapping','scaled');"),
            std::string::npos);
  EXPECT_EQ(c.find("check"), std::string::npos);
  EXPECT_NE(c.find("caxis( [1 1]);"), std::string::npos);
  EXPECT_TRUE(written().empty());
}

}  // namespace
