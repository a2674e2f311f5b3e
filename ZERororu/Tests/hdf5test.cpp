// Group hdf5: HDF5 files written through the HDF5 C++ API (plain, compound, chunked, extendible,
// array-member and variable-length datasets, hyperslab and point selections) and through the tavroH5
// helper templates. Every file lands in the working directory and is truncated on each run, except
// "slab.h5", which only an existing file lets the slab case use. Most cases report an HDF5 failure on
// standard error and still pass; create switches HDF5's automatic error printing off for the rest of the
// run. Every buffer a case writes from is initialised and released by scope.
#include <H5Cpp.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tavroH5.h"

namespace {

const std::string FILE_NAME("SDSd.h5");
const std::string DATASET_NAME("DoubleArray");

/// One solution value at a point (cases slab and slabExtend).
struct SolutionPoint {
  double x;
  double y;
  double uNumeric;
  double uExact;
};

/// One solution value at a point and a time (cases compound and extendCompound).
struct TimedSolutionPoint {
  double x;
  double y;
  double time;
  double uNumeric;
  double uExact;
};

/// Two solution values at a point (case static3D).
struct PairSolutionPoint {
  double x;
  double y;
  double uNumeric[2];
  double uExact[2];
};

/// A hundred solution values at a point (case compoundArray).
struct ArraySolutionPoint {
  double x;
  double y;
  double uNumeric[100];
  double uExact[100];
};

/// A point with a variable-length sequence of doubles (case compoundWithVar).
struct VarLenPoint {
  double x;
  double y;
  hvl_t v;
};

}  // namespace

/// A coordinate pair, the element of the variable-length sequences of variableArray.
struct CoordPair {
  double x;
  double y;
  /// The 16-byte compound type of the pair.
  static H5::DataType getType();
};

H5::DataType CoordPair::getType() {
  H5::CompType type(sizeof(CoordPair));
  type.insertMember("x", HOFFSET(CoordPair, x), H5::DataType(H5::PredType::NATIVE_DOUBLE));
  type.insertMember("y", HOFFSET(CoordPair, y), H5::DataType(H5::PredType::NATIVE_DOUBLE));
  return H5::DataType(type);
}

namespace {

H5::CompType solutionPointType() {
  H5::CompType type(sizeof(SolutionPoint));
  type.insertMember("x", HOFFSET(SolutionPoint, x), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("y", HOFFSET(SolutionPoint, y), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("uNumeric", HOFFSET(SolutionPoint, uNumeric), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("uExact", HOFFSET(SolutionPoint, uExact), H5::PredType::NATIVE_DOUBLE);
  return type;
}

H5::CompType timedSolutionPointType() {
  H5::CompType type(sizeof(TimedSolutionPoint));
  type.insertMember("x", HOFFSET(TimedSolutionPoint, x), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("y", HOFFSET(TimedSolutionPoint, y), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("time", HOFFSET(TimedSolutionPoint, time), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("uNumeric", HOFFSET(TimedSolutionPoint, uNumeric), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("uExact", HOFFSET(TimedSolutionPoint, uExact), H5::PredType::NATIVE_DOUBLE);
  return type;
}

/// The compound type of a Record of x, y and the equally long double arrays uNumeric and uExact, both
/// members of one array type.
template <class Record>
H5::CompType arraySolutionType() {
  const hsize_t length[1] = {sizeof(Record::uNumeric) / sizeof(double)};
  const H5::ArrayType arrayType(H5::PredType::NATIVE_DOUBLE, 1, length);
  H5::CompType type(sizeof(Record));
  type.insertMember("x", HOFFSET(Record, x), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("y", HOFFSET(Record, y), H5::PredType::NATIVE_DOUBLE);
  type.insertMember("uNumeric", HOFFSET(Record, uNumeric), arrayType);
  type.insertMember("uExact", HOFFSET(Record, uExact), arrayType);
  return type;
}

/// The records of compound and extendCompound, made one at a time from running sums.
class TimedSeries {
 public:
  /// Record k of the series, for k = 0, 1, 2, ... in turn.
  TimedSolutionPoint next() {
    if (k % 10 == 0) {
      current.x = 0;
      current.y += 0.7;
    } else {
      current.x += 0.4;
    }
    if (k % 20 == 0) current.time += 0.3;
    current.uNumeric += 0.021;
    current.uExact += 0.02;
    ++k;
    return current;
  }

 private:
  int k = 0;
  TimedSolutionPoint current{0.8, 0.8, 0.8, 0.5, 0.45};
};

/// Fills the 40 x 40 buffer: row i, column j gets x = (i + xOffset) + 0.1, y = (j + yOffset) + 0.2,
/// uNumeric = i + j and uExact = (i + j) + 0.2.
void fillSolution(std::vector<SolutionPoint>& buffer, int xOffset, int yOffset) {
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 40; ++j) {
      SolutionPoint& p = buffer[i * 40 + j];
      p.x = static_cast<double>(i + xOffset) + 0.1;
      p.y = static_cast<double>(j + yOffset) + 0.2;
      p.uNumeric = i + j;
      p.uExact = static_cast<double>(i + j) + 0.2;
    }
  }
}

/// Selects `count` elements (rank 3 at most) from `fileStart` in the file space and from the origin in
/// the memory space, and writes `buffer` from the one selection to the other.
void writeBlock(H5::DataSet& dataset, const H5::DataType& type, const void* buffer,
                H5::DataSpace& memorySpace, H5::DataSpace& fileSpace, const hsize_t* count,
                const hsize_t* fileStart) {
  const hsize_t origin[3] = {0, 0, 0};
  fileSpace.selectHyperslab(H5S_SELECT_SET, count, fileStart);
  memorySpace.selectHyperslab(H5S_SELECT_SET, count, origin);
  dataset.write(buffer, type, memorySpace, fileSpace);
}

/// Runs `body`; an HDF5 failure is reported on standard error by its detail message and ends the case
/// without failing it.
template <class Body>
void reportingFailures(Body body) {
  try {
    body();
  } catch (H5::Exception& error) {
    std::cerr << error.getDetailMsg() << std::endl;
  }
}

/// Appends the values 9, 0, 2, 1 and 0.
void appendBeverlyHills(std::vector<double>& values) {
  for (double v : {9.0, 0.0, 2.0, 1.0, 0.0}) values.push_back(v);
}

/// The value flex3 stores at [x][y][z].
double testValue(int x, int y, int z) {
  return 10000 * x + 100 * y + z;
}

}  // namespace

TEST(hdf5, create) {
  try {
    H5::Exception::dontPrint();
    double data[5][6];
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 6; ++j) data[i][j] = i + j;
    }
    H5::H5File file(FILE_NAME, H5F_ACC_TRUNC);
    const hsize_t dims[2] = {5, 6};
    H5::DataSpace dataspace(2, dims);
    H5::FloatType datatype(H5::PredType::NATIVE_DOUBLE);
    H5::DataSet dataset = file.createDataSet(DATASET_NAME, datatype, dataspace);
    dataset.write(data, H5::PredType::NATIVE_DOUBLE);
  } catch (H5::FileIException& error) {
    error.printErrorStack();
  } catch (H5::DataSetIException& error) {
    error.printErrorStack();
  } catch (H5::DataSpaceIException& error) {
    error.printErrorStack();
  } catch (H5::DataTypeIException& error) {
    error.printErrorStack();
  }
}

TEST(hdf5, compound) {
  reportingFailures([] {
    const H5::CompType type = timedSolutionPointType();
    H5::H5File file("compound.h5", H5F_ACC_TRUNC);
    const hsize_t dims[1] = {100};
    H5::DataSpace space(1, dims);
    std::vector<TimedSolutionPoint> records;
    TimedSeries series;
    for (int k = 0; k < 100; ++k) records.push_back(series.next());
    H5::DataSet dataset = file.createDataSet("demo", type, space);
    dataset.write(records.data(), type);
    H5::DataSpace scalar(H5S_SCALAR);
    H5::Attribute hx = dataset.createAttribute("hx", H5::PredType::NATIVE_DOUBLE, scalar);
    const double value = 0.4;
    hx.write(H5::PredType::NATIVE_DOUBLE, &value);
  });
}

TEST(hdf5, slab) {
  reportingFailures([] {
    const H5::CompType type = solutionPointType();
    H5::H5File file("slab.h5", H5F_ACC_RDWR);
    std::vector<SolutionPoint> buffer(40 * 40, SolutionPoint{});
    const hsize_t fileDims[2] = {90, 90};
    H5::DataSpace fileSpace(2, fileDims);
    const hsize_t memoryDims[2] = {40, 40};
    H5::DataSpace memorySpace(2, memoryDims);
    H5::DSetCreatPropList creation;
    const hsize_t chunks[2] = {10, 10};
    creation.setChunk(2, chunks);
    file.unlink("sparse2");
    H5::DataSet dataset = file.createDataSet("sparse2", type, fileSpace, creation);
    std::cout << "world size " << 90 * 90 * sizeof(SolutionPoint) << std::endl;
    std::cout << "buffer size " << 40 << std::endl;
    fillSolution(buffer, 15, 25);
    {
      const std::vector<SolutionPoint> copy(buffer);
      std::cout << copy[5 * 40 + 10].x << std::endl;
    }
    hsize_t count[2] = {40, 40};
    const hsize_t fileStart[2] = {25, 15};
    writeBlock(dataset, type, buffer.data(), memorySpace, fileSpace, count, fileStart);

    count[1] = 10;
    buffer.resize(40 * 10);
    H5::DataSpace narrowSpace(2, count);
    for (int k = 0; k < 200; ++k) {
      buffer[k].x = 100 + k / 10;
      buffer[k].y = 100 + k % 10;
    }
    const hsize_t cornerStart[2] = {0, 80};
    writeBlock(dataset, type, buffer.data(), narrowSpace, fileSpace, count, cornerStart);
  });
}

TEST(hdf5, slabExtend) {
  reportingFailures([] {
    const H5::CompType type = solutionPointType();
    H5::H5File file("slabExtend.h5", H5F_ACC_TRUNC);
    std::vector<SolutionPoint> buffer(40 * 40, SolutionPoint{});
    hsize_t dims[3] = {1, 90, 90};
    const hsize_t maxDims[3] = {H5S_UNLIMITED, 90, 90};
    H5::DataSpace fileSpace(3, dims, maxDims);
    const hsize_t memoryDims[3] = {1, 40, 40};
    H5::DataSpace memorySpace(3, memoryDims);
    H5::DSetCreatPropList creation;
    const hsize_t chunks[3] = {1, 10, 10};
    creation.setChunk(3, chunks);
    H5::DataSet dataset = file.createDataSet("sparse", type, fileSpace, creation);
    tavroH5::writeAttribute<double>(dataset, "hx", 5.0, false);
    tavroH5::writeAttribute<double>(dataset, "hx", 10.0, true);

    fillSolution(buffer, 15, 25);
    const hsize_t count[3] = {1, 40, 40};
    const hsize_t firstStart[3] = {0, 25, 15};
    writeBlock(dataset, type, buffer.data(), memorySpace, fileSpace, count, firstStart);

    dims[0] = 11;
    dataset.extend(dims);
    fileSpace = dataset.getSpace();
    fillSolution(buffer, 210, 220);
    const hsize_t secondStart[3] = {10, 20, 10};
    fileSpace.selectHyperslab(H5S_SELECT_SET, count, secondStart);
    dataset.write(buffer.data(), type, memorySpace, fileSpace);
  });
}

TEST(hdf5, extendCompound) {
  reportingFailures([] {
    const H5::CompType type = timedSolutionPointType();
    H5::H5File file("compoundExtend.h5", H5F_ACC_TRUNC);
    hsize_t dims[1] = {10};
    const hsize_t maxDims[1] = {H5S_UNLIMITED};
    H5::DataSpace fileSpace(1, dims, maxDims);
    H5::DataSpace memorySpace(1, dims);
    H5::DSetCreatPropList creation;
    creation.setChunk(1, dims);
    H5::DataSet dataset = file.createDataSet("edemo", type, fileSpace, creation);

    std::vector<TimedSolutionPoint> batch(10, TimedSolutionPoint{});
    TimedSeries series;
    for (int k = 0; k < 100; ++k) {
      batch[k % 10] = series.next();
      if (k % 10 != 9) continue;
      if (k == 9) {
        dataset.write(batch.data(), type);
        continue;
      }
      const hsize_t written[1] = {dims[0]};
      const hsize_t count[1] = {10};
      dims[0] += 10;
      dataset.extend(dims);
      H5::DataSpace grown = dataset.getSpace();
      grown.selectHyperslab(H5S_SELECT_SET, count, written);
      dataset.write(batch.data(), type, memorySpace, grown);
      grown.close();
    }
  });
}

TEST(hdf5, static3D) {
  reportingFailures([] {
    const H5::CompType type = arraySolutionType<PairSolutionPoint>();
    H5::H5File file("compound3d.h5", H5F_ACC_TRUNC);
    const hsize_t fileDims[2] = {50, 50};
    H5::DataSpace fileSpace(2, fileDims);
    const hsize_t one[1] = {1};
    H5::DataSpace memorySpace(1, one);
    H5::DataSet dataset = file.createDataSet("data3d", type, fileSpace);
    for (int i = 0; i < 50; ++i) {
      for (int j = 0; j < 50; ++j) {
        const double c = 100 * i + 10000 * j;
        const PairSolutionPoint record{0.2 * i, 0.3 * j, {c + 0.5, c + 1.5}, {c, c + 1}};
        const hsize_t coordinate[2] = {static_cast<hsize_t>(i), static_cast<hsize_t>(j)};
        fileSpace.selectElements(H5S_SELECT_SET, 1, coordinate);
        dataset.write(&record, type, memorySpace, fileSpace);
      }
    }
  });
}

TEST(hdf5, compoundArray) {
  reportingFailures([] {
    const H5::CompType type = arraySolutionType<ArraySolutionPoint>();
    const hsize_t hundred[1] = {100};
    H5::H5File file("compoundArray.h5", H5F_ACC_TRUNC);
    H5::DataSpace space(1, hundred);
    // Records 30 to 99 are written as they were made: all zero.
    std::vector<ArraySolutionPoint> records(100, ArraySolutionPoint{});
    int index = 0;
    for (double x = 0; x < 1.2; x += 0.2) {
      double y = 0;
      for (int b = 0; b < 5; ++b, y += 0.3) {
        ArraySolutionPoint& record = records[index++];
        record.x = x;
        record.y = y;
        for (int k = 0; k < 100; ++k) {
          record.uNumeric[k] = 0.1 * k;
          record.uExact[k] = k / 100.0 + 0.1 * k;
        }
      }
    }
    H5::DataSet dataset = file.createDataSet("arraydemo", type, space);
    dataset.write(records.data(), type);
  });
}

TEST(hdf5, compoundWithVar) {
  reportingFailures([] {
    const tavroH5::VarLenSimple<double> sequence;
    H5::CompType type(sizeof(VarLenPoint));
    type.insertMember("x", HOFFSET(VarLenPoint, x), H5::DataType(H5::PredType::NATIVE_DOUBLE));
    type.insertMember("y", HOFFSET(VarLenPoint, y), H5::DataType(H5::PredType::NATIVE_DOUBLE));
    type.insertMember("v", HOFFSET(VarLenPoint, v), H5::DataType(sequence));
    H5::H5File file("compoundWithVar.h5", H5F_ACC_TRUNC);
    const hsize_t one[1] = {1};
    H5::DataSpace space(1, one);
    std::vector<double> squares;
    for (int i = 0; i < 7; ++i) squares.push_back(i * i);
    VarLenPoint record{3, 4, {squares.size(), squares.data()}};
    H5::Group group = file.createGroup("mydata", 0);
    H5::DataSet blob = group.createDataSet("blob", type, space);
    blob.write(&record, type);
    H5::DataSet blob2 = group.createDataSet("blob2", type, space);
    blob2.write(&record, type);
  });
}

TEST(hdf5, variableArray) {
  reportingFailures([] {
    const H5::DataType pairType = CoordPair::getType();
    const H5::VarLenType sequenceType(&pairType);
    const hsize_t hundred[1] = {100};
    const H5::ArrayType arrayType(sequenceType, 1, hundred);
    H5::H5File file("variableArray.h5", H5F_ACC_TRUNC);
    const hsize_t one[1] = {1};
    H5::DataSpace space(1, one);
    std::vector<std::vector<CoordPair>> pairs(100);
    hvl_t descriptors[100];
    for (int n = 0; n < 100; ++n) {
      for (int k = 0; k <= n; ++k) pairs[n].push_back(CoordPair{static_cast<double>(k), 3.0 * k});
      descriptors[n].len = pairs[n].size();
      descriptors[n].p = pairs[n].data();
    }
    H5::DataSet dataset = file.createDataSet("arraydemo", arrayType, space);
    dataset.write(descriptors, arrayType);
  });
}

TEST(hdf5, tavroHelper) {
  std::vector<double> values;
  tavroH5::VectorFacade<double> facade(values);
  H5::H5File file("helper.h5", H5F_ACC_TRUNC);
  tavroH5::facadeWrite(file, "empty", facade).close();
  appendBeverlyHills(values);
  tavroH5::facadeWrite(file, "BeverlyHills", facade).close();
  const double hx = 12.0;
  H5::DataSet hxSet = tavroH5::primitiveWrite<double>(file, "hx", hx);
  tavroH5::facadeWriteAttribute(hxSet, "BeverlyHills", facade, false);
  tavroH5::writeAttribute<double>(hxSet, "hx", hx, false);
  const int n = std::numeric_limits<int>::max();
  std::cerr << "int is " << n << " with size " << sizeof(int) << std::endl;
  tavroH5::primitiveWrite<int>(file, "n", n).close();
  tavroH5::writeAttribute<int>(hxSet, "n", n, false);
  const short s = 5;
  tavroH5::primitiveWrite<short>(file, "s", s).close();
  tavroH5::writeAttribute<short>(hxSet, "s", s, false);
  tavroH5::writeAttribute<const std::string>(hxSet, "fruit", std::string("peachy"), false);
  hxSet.close();
  file.close();
}

TEST(hdf5, bugDemo) {
  H5::H5File file("hdf5viewDemo.h5", H5F_ACC_TRUNC);
  H5::DataSet answer = tavroH5::primitiveWrite<int>(file, "answer", 42);
  std::vector<double> values;
  tavroH5::VectorFacade<double> facade(values);
  appendBeverlyHills(values);
  tavroH5::facadeWriteAttribute(answer, "BeverlyHills", facade, false);
  answer.close();
  file.close();
}

TEST(hdf5, flex3) {
  const auto trial = std::make_unique<double[][4][5]>(3);
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 4; ++y) {
      for (int z = 0; z < 5; ++z) trial[x][y][z] = testValue(x, y, z);
    }
  }
  // clang-format off
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 4; ++y) {
      for (int z = 0; z < 5; ++z) ASSERT_TRUE(trial[x][y][z] == testValue(x,y,z));
    }
  }
  // clang-format on
  const auto copy = std::make_unique<double[][4][5]>(3);
  std::memcpy(copy.get(), trial.get(), 3 * sizeof(trial[0]));
  // clang-format off
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 4; ++y) {
      for (int z = 0; z < 5; ++z) ASSERT_TRUE(copy[x][y][z] == testValue(x,y,z));
    }
  }
  // clang-format on
}
