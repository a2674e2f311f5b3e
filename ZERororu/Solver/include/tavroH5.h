// One-call writers of single values, strings and vectors of doubles into HDF5 files, as datasets or
// attributes, over the HDF5 C++ API. HDF5 failures reach the caller as H5::Exception; only the removal of
// an attribute about to be replaced is silent. A vector is stored as one element of an array type; an
// empty vector as one element of a 32-byte opaque type tagged "empty". What they write reaches the disk
// when the caller flushes or closes the file (or the dataset written), and a failure to write it surfaces
// there, as the exception of that flush or close.
#ifndef TAVRO_TAVROH5_H
#define TAVRO_TAVROH5_H

#include <H5Cpp.h>

#include <string>
#include <type_traits>
#include <vector>

namespace tavroH5 {

/// Scope guard that switches HDF5's automatic error printing off for the default error stack and puts
/// the previous handler and its client data back when it ends.
class Suppressor {
 public:
  Suppressor();
  ~Suppressor();
  Suppressor(const Suppressor&) = delete;
  Suppressor& operator=(const Suppressor&) = delete;

 private:
  H5E_auto2_t savedFunction;  ///< the handler in place before
  void* savedClientData;      ///< its client data
};

/// The native HDF5 type of the C++ type T (double, int, short).
template <class T>
struct NativeType;
template <>
struct NativeType<double> {
  static const H5::PredType& type() { return H5::PredType::NATIVE_DOUBLE; }
};
template <>
struct NativeType<int> {
  static const H5::PredType& type() { return H5::PredType::NATIVE_INT; }
};
template <>
struct NativeType<short> {
  static const H5::PredType& type() { return H5::PredType::NATIVE_SHORT; }
};

namespace detail {
/// A simple dataspace of rank 1 holding one element.
H5::DataSpace singleElementSpace();
/// Removes the attribute `name` of `where`, silently; a missing attribute is no error.
void removeAttribute(H5::H5Object& where, const char* name);
/// The 32-byte opaque type tagged "empty" that marks an empty vector.
H5::DataType emptyMarkerType();
/// The 32 zero bytes written as the empty marker's one element.
const void* emptyMarkerBytes();
}  // namespace detail

/// Creates the dataset `name` under `where` (file or group) holding `value` as one native element, and
/// returns it open.
template <class T>
H5::DataSet primitiveWrite(H5::H5Object& where, const char* name, const T& value) {
  const H5::PredType& type = NativeType<std::remove_cv_t<T>>::type();
  H5::DataSet dataset = where.createDataSet(name, type, detail::singleElementSpace());
  dataset.write(&value, type);
  return dataset;
}

/// Creates the attribute `name` of `where` holding `value` as one native element; with `replace`, an
/// attribute of that name is removed first (silently; it need not exist).
template <class T>
void writeAttribute(H5::H5Object& where, const char* name, const T& value, bool replace) {
  if (replace) detail::removeAttribute(where, name);
  const H5::PredType& type = NativeType<std::remove_cv_t<T>>::type();
  H5::Attribute attribute = where.createAttribute(name, type, detail::singleElementSpace());
  attribute.write(type, &value);
  attribute.close();
}

/// The string form: a fixed-length string type as long as `value` over a scalar dataspace; an empty
/// string is refused by HDF5.
template <>
void writeAttribute<const std::string>(H5::H5Object& where, const char* name, const std::string& value,
                                       bool replace);

/// Read-only view of a sequence container the caller owns and keeps alive; every use reads the
/// container as it is at that moment.
template <class C>
class SeqFacade {
 public:
  /// Over `sequence` (borrowed; must outlive the facade).
  explicit SeqFacade(const C& sequence) : sequence(sequence) {}

  /// Whether the sequence holds no element.
  bool empty() const { return sequence.empty(); }
  /// An array type of rank 1 over the native element type, as long as the sequence.
  H5::DataType elementType() const {
    const hsize_t length = sequence.size();
    return H5::ArrayType(NativeType<typename C::value_type>::type(), 1, &length);
  }
  /// The elements, contiguous, in the memory form of elementType().
  const void* buffer() const { return sequence.data(); }

 private:
  const C& sequence;  ///< the viewed container (borrowed)
};

/// The view of a vector of T that the writers take.
template <class T>
class VectorFacade : public SeqFacade<std::vector<T>> {
 public:
  /// Over `vector` (borrowed; must outlive the facade).
  explicit VectorFacade(const std::vector<T>& vector) : SeqFacade<std::vector<T>>(vector) {}
};

namespace detail {
/// The type a facade's contents are written with: its element type, or the empty marker.
template <class F>
H5::DataType facadeType(const F& data) {
  return data.empty() ? emptyMarkerType() : data.elementType();
}
/// The bytes written for a facade: its contents, or the empty marker's zeros.
template <class F>
const void* facadeBytes(const F& data) {
  return data.empty() ? emptyMarkerBytes() : data.buffer();
}
}  // namespace detail

/// Creates the dataset `name` under `where` holding the facade's sequence as one element (or the empty
/// marker), and returns it open.
template <class F>
H5::DataSet facadeWrite(H5::H5Object& where, const char* name, F& data) {
  const H5::DataType type = detail::facadeType(data);
  H5::DataSet dataset = where.createDataSet(name, type, detail::singleElementSpace());
  dataset.write(detail::facadeBytes(data), type);
  return dataset;
}

/// The attribute form of facadeWrite; `replace` as for writeAttribute.
template <class F>
void facadeWriteAttribute(H5::H5Object& where, const char* name, F& data, bool replace) {
  if (replace) detail::removeAttribute(where, name);
  const H5::DataType type = detail::facadeType(data);
  H5::Attribute attribute = where.createAttribute(name, type, detail::singleElementSpace());
  attribute.write(type, detail::facadeBytes(data));
  attribute.close();
}

/// HDF5 variable-length sequence type over the native T, usable as a compound member whose memory form
/// is hvl_t (count, then pointer to the elements).
template <class T>
class VarLenSimple : public H5::DataType {
 public:
  VarLenSimple() : H5::DataType(H5::VarLenType(supportedType())) {}

  /// The element type: a process-wide copy of the native T type, made on first use.
  static H5::DataType& supportedType() {
    static H5::DataType type(NativeType<T>::type());
    return type;
  }
};

}  // namespace tavroH5

#endif
