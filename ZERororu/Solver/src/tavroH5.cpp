/*
 * Attribute helpers over the HDF5 C++ API: writing a string attribute optionally deletes the old
 * one first, with HDF5's automatic error printing switched off for the deletion by a scoped guard
 * that puts the previous handler back.
 */
#include "tavroH5.h"

namespace tavroH5 {

namespace {
constexpr std::size_t emptyMarkerSize = 32;
}  // namespace

Suppressor::Suppressor() {
  H5Eget_auto2(H5E_DEFAULT, &savedFunction, &savedClientData);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

Suppressor::~Suppressor() {
  H5Eset_auto2(H5E_DEFAULT, savedFunction, savedClientData);
}

namespace detail {

H5::DataSpace singleElementSpace() {
  const hsize_t one = 1;
  return H5::DataSpace(1, &one);
}

void removeAttribute(H5::H5Object& where, const char* name) {
  const Suppressor quiet;
  // The C call reports failure only through its return value, which is ignored, so a name that is
  // not there yet is no error.
  H5Adelete(where.getId(), name);
}

H5::DataType emptyMarkerType() {
  H5::DataType type(H5T_OPAQUE, emptyMarkerSize);
  type.setTag("empty");
  return type;
}

const void* emptyMarkerBytes() {
  static const unsigned char zeros[emptyMarkerSize] = {};
  return zeros;
}

}  // namespace detail

template <>
void writeAttribute<const std::string>(H5::H5Object& where, const char* name, const std::string& value,
                                       bool replace) {
  if (replace) detail::removeAttribute(where, name);
  const H5::StrType type(H5::PredType::C_S1, value.size());
  H5::Attribute attribute = where.createAttribute(name, type, H5::DataSpace(H5S_SCALAR));
  attribute.write(type, value.data());
  attribute.close();
}

}  // namespace tavroH5
