// HDF5 helpers: what each writer leaves in the file, read back through the HDF5 API after reopening it;
// attribute replacement and its silence; the empty-vector marker. Files live in a temporary directory.
#include <H5Cpp.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "tavroH5.h"

namespace {

// Gives each test its own directory and an open, writable file. HDF5's automatic error handler
// outlives a test, so it is saved first and put back at the end.
class Hdf5Helpers : public testing::Test {
 protected:
  void SetUp() override {
    // Comes before the steps that can fail, because TearDown also runs after a failed SetUp and
    // installs whatever was saved here.
    H5Eget_auto2(H5E_DEFAULT, &savedFunction, &savedClientData);
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-h5-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the writable buffer. directory is
    // assigned only after success and stays empty otherwise, which TearDown tests before it
    // deletes anything.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    path = (directory / "helpers.h5").string();
    file = H5::H5File(path, H5F_ACC_TRUNC);
  }

  void TearDown() override {
    file.close();
    H5Eset_auto2(H5E_DEFAULT, savedFunction, savedClientData);
    if (!directory.empty()) std::filesystem::remove_all(directory);
  }

  /// Closes the file and opens it again for reading, so checks see what reached the file.
  void reopen() {
    // HDF5 keeps a file open underneath while objects in it are open, so tests close the datasets
    // they still hold before calling this.
    file.close();
    file = H5::H5File(path, H5F_ACC_RDONLY);
  }

  /// Whether HDF5 prints its error stack automatically just now.
  static bool printingErrors() {
    H5E_auto2_t function = nullptr;
    void* data = nullptr;
    H5Eget_auto2(H5E_DEFAULT, &function, &data);
    return function != nullptr;
  }

  H5::H5File file;

 private:
  H5E_auto2_t savedFunction = nullptr;
  void* savedClientData = nullptr;
  std::filesystem::path directory;
  std::string path;
};

/// Checks that `space` is simple, of rank 1, with one element.
void expectSingleElement(const H5::DataSpace& space) {
  EXPECT_TRUE(space.isSimple());
  // Must stop here on another rank: getSimpleExtentDims stores one value per dimension, and dims
  // has room for one. ASSERT leaves only this helper, so the calling test goes on.
  ASSERT_EQ(space.getSimpleExtentNdims(), 1);
  hsize_t dims = 0;
  space.getSimpleExtentDims(&dims);
  EXPECT_EQ(dims, 1u);
}

/// Checks that a dataset or attribute has the type of an array of `length` native doubles.
void expectDoubleArray(const H5::AbstractDs& object, hsize_t length) {
  // The length belongs to the element type, not to the dataspace: five doubles are one element of
  // type double[5]. getArrayType needs an array type, hence the fatal check first.
  ASSERT_EQ(object.getTypeClass(), H5T_ARRAY);
  const H5::ArrayType array = object.getArrayType();
  ASSERT_EQ(array.getArrayNDims(), 1);
  hsize_t dims = 0;
  array.getArrayDims(&dims);
  EXPECT_EQ(dims, length);
  EXPECT_TRUE(array.getSuper() == H5::PredType::NATIVE_DOUBLE);
}

/// Checks that `type` is the 32-byte opaque marker tagged "empty".
void expectEmptyMarker(const H5::DataType& type) {
  ASSERT_EQ(type.getClass(), H5T_OPAQUE);
  EXPECT_EQ(type.getSize(), 32u);
  EXPECT_EQ(type.getTag(), "empty");
}

// DataSet::read takes the buffer first and Attribute::read the type first; these two overloads
// hide the difference so that the templates below serve both.
void readRaw(const H5::DataSet& dataset, void* buffer, const H5::DataType& type) {
  dataset.read(buffer, type);
}
void readRaw(const H5::Attribute& attribute, void* buffer, const H5::DataType& type) {
  attribute.read(type, buffer);
}

/// The one native T that a dataset or attribute holds.
template <class T, class Object>
T readScalar(const Object& object) {
  T value{};
  readRaw(object, &value, tavroH5::NativeType<T>::type());
  return value;
}

/// Checks that a dataset or attribute holds `expected` as one element of an array of doubles.
template <class Object>
void expectStoredVector(const Object& object, const std::vector<double>& expected) {
  expectDoubleArray(object, expected.size());
  expectSingleElement(object.getSpace());
  // Prefilled with -1.0, a value in none of the vectors passed here, so an element that the read
  // leaves untouched fails the comparison.
  std::vector<double> stored(expected.size(), -1.0);
  const hsize_t length = expected.size();
  // One element of this memory type spans the whole vector, so a single-element read fills all of
  // stored. Empty vectors are checked with expectEmptyMarker instead.
  readRaw(object, stored.data(), H5::ArrayType(H5::PredType::NATIVE_DOUBLE, 1, &length));
  EXPECT_EQ(stored, expected);
}

TEST_F(Hdf5Helpers, PrimitiveWriteStoresOneNativeElement) {
  const double hx = 12.0;
  const int n = INT_MAX;
  const short s = 5;
  tavroH5::primitiveWrite(file, "hx", hx).close();
  tavroH5::primitiveWrite(file, "n", n).close();
  tavroH5::primitiveWrite<short>(file, "s", s).close();
  reopen();
  const H5::DataSet dhx = file.openDataSet("hx");
  const H5::DataSet dn = file.openDataSet("n");
  const H5::DataSet ds = file.openDataSet("s");
  EXPECT_TRUE(dhx.getDataType() == H5::PredType::NATIVE_DOUBLE);
  EXPECT_TRUE(dn.getDataType() == H5::PredType::NATIVE_INT);
  EXPECT_TRUE(ds.getDataType() == H5::PredType::NATIVE_SHORT);
  for (const H5::DataSet* d : {&dhx, &dn, &ds}) expectSingleElement(d->getSpace());
  EXPECT_EQ(readScalar<double>(dhx), 12.0);
  EXPECT_EQ(readScalar<int>(dn), INT_MAX);
  EXPECT_EQ(readScalar<short>(ds), 5);
}

TEST_F(Hdf5Helpers, PrimitiveWriteRefusesAnExistingName) {
  const int value = 1;
  tavroH5::primitiveWrite(file, "n", value).close();
  // The first dataset is already closed, so the refusal comes from the name in the file.
  // Suppressor only stops the printed error stack; the exception still arrives.
  const tavroH5::Suppressor quiet;
  EXPECT_THROW(tavroH5::primitiveWrite(file, "n", value), H5::Exception);
}

TEST_F(Hdf5Helpers, SuppressorRestoresThePreviousHandler) {
  H5E_auto2_t before = nullptr;
  void* beforeData = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &before, &beforeData);
  ASSERT_NE(before, nullptr) << "HDF5 prints errors by default";
  {
    const tavroH5::Suppressor quiet;
    EXPECT_FALSE(printingErrors());
  }
  H5E_auto2_t after = nullptr;
  void* afterData = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &after, &afterData);
  EXPECT_EQ(after, before);
  EXPECT_EQ(afterData, beforeData);
}

TEST_F(Hdf5Helpers, AttributeReplaceIsSilentAndKeepsOneAttribute) {
  ASSERT_TRUE(printingErrors());
  const double first = 12.0;
  const double second = 13.5;
  H5::DataSet hx = tavroH5::primitiveWrite(file, "hx", first);
  testing::internal::CaptureStderr();
  // Replace is also asked for where no attribute exists yet; it has to create one without an error
  // stack on stderr.
  tavroH5::writeAttribute(hx, "missing", first, true);
  tavroH5::writeAttribute(hx, "hx", first, false);
  tavroH5::writeAttribute(hx, "hx", second, true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "removal before a replace prints nothing";
  EXPECT_TRUE(printingErrors()) << "printing is back on after the replace";
  {
    const tavroH5::Suppressor quiet;
    // Without the replace flag a taken name is an error, and the 13.5 written before must survive
    // it, as the last check shows.
    EXPECT_THROW(tavroH5::writeAttribute(hx, "hx", first, false), H5::Exception);
  }
  hx.close();
  reopen();
  const H5::DataSet read = file.openDataSet("hx");
  EXPECT_EQ(read.getNumAttrs(), 2);
  const H5::Attribute attribute = read.openAttribute("hx");
  EXPECT_TRUE(attribute.getDataType() == H5::PredType::NATIVE_DOUBLE);
  expectSingleElement(attribute.getSpace());
  EXPECT_EQ(readScalar<double>(attribute), 13.5);
}

TEST_F(Hdf5Helpers, NumericAttributesKeepTheirTypes) {
  const int n = INT_MAX;
  const short s = -5;
  tavroH5::writeAttribute(file, "n", n, false);
  tavroH5::writeAttribute<short>(file, "s", s, false);
  reopen();
  const H5::Attribute an = file.openAttribute("n");
  const H5::Attribute as = file.openAttribute("s");
  EXPECT_TRUE(an.getDataType() == H5::PredType::NATIVE_INT);
  EXPECT_TRUE(as.getDataType() == H5::PredType::NATIVE_SHORT);
  EXPECT_EQ(readScalar<int>(an), INT_MAX);
  EXPECT_EQ(readScalar<short>(as), -5);
}

TEST_F(Hdf5Helpers, StringAttributeIsFixedLengthAndScalar) {
  const std::string fruit = "peachy";
  tavroH5::writeAttribute<const std::string>(file, "fruit", fruit, false);
  // The replacement is shorter, so the size tells the two apart: 4 for "plum" against 6 for
  // "peachy", with no byte for a terminator.
  tavroH5::writeAttribute<const std::string>(file, "fruit", std::string("plum"), true);
  {
    const tavroH5::Suppressor quiet;
    // HDF5 has no fixed-length string type of size zero, so an empty string is refused, and no
    // attribute by that name may remain.
    EXPECT_THROW(tavroH5::writeAttribute<const std::string>(file, "nothing", std::string(), false),
                 H5::Exception);
  }
  reopen();
  EXPECT_FALSE(file.attrExists("nothing"));
  const H5::Attribute attribute = file.openAttribute("fruit");
  ASSERT_EQ(attribute.getTypeClass(), H5T_STRING);
  EXPECT_EQ(attribute.getDataType().getSize(), 4u);
  EXPECT_EQ(attribute.getSpace().getSimpleExtentType(), H5S_SCALAR);
  std::string text;
  attribute.read(attribute.getStrType(), text);
  EXPECT_EQ(text, "plum");
}

TEST_F(Hdf5Helpers, VectorIsOneArrayElementAndEmptyVectorTheOpaqueMarker) {
  std::vector<double> values;
  // Built while the vector is empty and used again after the push_backs. The second write must
  // store all five values, so the facade has to refer to the vector and not hold a copy.
  tavroH5::VectorFacade<double> facade(values);
  tavroH5::facadeWrite(file, "empty", facade).close();
  for (double v : {9.0, 0.0, 2.0, 1.0, 0.0}) values.push_back(v);
  tavroH5::facadeWrite(file, "BeverlyHills", facade).close();
  reopen();

  const H5::DataSet empty = file.openDataSet("empty");
  expectEmptyMarker(empty.getDataType());
  expectSingleElement(empty.getSpace());

  expectStoredVector(file.openDataSet("BeverlyHills"), values);
}

TEST_F(Hdf5Helpers, VectorAttributeReplacesAndMarksEmpty) {
  const int answer = 42;
  H5::DataSet dataset = tavroH5::primitiveWrite(file, "answer", answer);
  std::vector<double> values{9, 0, 2};
  tavroH5::VectorFacade<double> facade(values);
  tavroH5::facadeWriteAttribute(dataset, "BeverlyHills", facade, false);
  values.clear();
  tavroH5::facadeWriteAttribute(dataset, "none", facade, false);
  values = {1, 2, 3, 4};
  testing::internal::CaptureStderr();
  // The array length goes from 3 to 4. An attribute's type is fixed when it is created, so the old
  // one has to be removed rather than overwritten.
  tavroH5::facadeWriteAttribute(dataset, "BeverlyHills", facade, true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  dataset.close();
  reopen();

  const H5::DataSet read = file.openDataSet("answer");
  EXPECT_EQ(read.getNumAttrs(), 2);
  expectEmptyMarker(read.openAttribute("none").getDataType());
  expectStoredVector(read.openAttribute("BeverlyHills"), values);
}

TEST_F(Hdf5Helpers, VarLenSimpleIsASequenceOfNativeDoubles) {
  const tavroH5::VarLenSimple<double> sequence;
  ASSERT_EQ(sequence.getClass(), H5T_VLEN);
  EXPECT_TRUE(sequence.getSuper() == H5::PredType::NATIVE_DOUBLE);
  EXPECT_EQ(&tavroH5::VarLenSimple<double>::supportedType(), &tavroH5::VarLenSimple<double>::supportedType());

  // In-memory image of the compound type; hvl_t holds an element count and a pointer, which is
  // what a variable-length member looks like in memory.
  struct Point {
    double x;
    hvl_t v;
  };
  H5::CompType point(sizeof(Point));
  point.insertMember("x", HOFFSET(Point, x), H5::PredType::NATIVE_DOUBLE);
  point.insertMember("v", HOFFSET(Point, v), H5::DataType(sequence));
  std::vector<double> squares{0, 1, 4, 9};
  // Points into squares, which must stay alive and unmoved until the write is done.
  const Point written{3.0, {squares.size(), squares.data()}};
  const hsize_t one = 1;
  file.createDataSet("blob", point, H5::DataSpace(1, &one)).write(&written, point);
  reopen();

  const H5::DataSet blob = file.openDataSet("blob");
  Point read{};
  blob.read(&read, point);
  EXPECT_EQ(read.x, 3.0);
  ASSERT_EQ(read.v.len, squares.size());
  const double* elements = static_cast<const double*>(read.v.p);
  EXPECT_EQ(std::vector<double>(elements, elements + read.v.len), squares);
  // On reading, HDF5 allocated the memory behind read.v.p. It is released only now, because
  // elements pointed into it until the comparison was done.
  H5Dvlen_reclaim(point.getId(), blob.getSpace().getId(), H5P_DEFAULT, &read);
}

}  // namespace
