// Keyword search in input files: find a label and leave the stream just after it. A character
// that breaks a partial match is not retried as the start of a new one, so every search is one
// forward pass with single-character reads.
#ifndef SORVANTA_FGETSTRIN_H
#define SORVANTA_FGETSTRIN_H

#include <cstddef>
#include <cstdio>

#include "utildecs.h"

/// YES with `file` just after the next `label`; NO with the position unchanged.
int fgetstring(FILE* file, const char* label);
/// A required label: echoes it, or ends the run when it is missing.
void CursorAfterString(FILE* file, const char* label);
/// An optional label: echoes it; NO with the position unchanged when it is missing.
int CursorAfterStringOpt(FILE* file, const char* label);
/// The position just after `label` in `text`, or null.
const char* sgetstring(const char* text, const char* label);
/// Reads `in` up to and including `label`, copying what it reads to `out` when `copy` is YES;
/// `label` when found, null at end of file.
const char* copy_until(const char* label, FILE* in, FILE* out, int copy);
/// Copies the values of a commented input file ("explanation: value" lines) into "<in_name>-<id>.sc"
/// and writes the name to use (at most out_size - 1 characters) into `out_name`.
void stripcomm(char* out_name, size_t out_size, const char* in_name);

#endif
