/*
 * Defines the shared object that is asked which MATLAB plots are wanted.
 */
#include "MatLabDebug.h"

namespace matlabBridge {

MatLabDebug MatLabDebug::instance;

}  // namespace matlabBridge
