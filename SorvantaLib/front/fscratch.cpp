// Scratch points and bonds of the front's geometry and node routines: made at a first call, kept for
// the run outside any interface's storage (so they outlive the interface they were made for), and
// remade when a later interface carries larger states. Every slot that holds a block is registered, so
// that the front reset and the end of the process release them all; a list of slots is made after the
// register and so goes before it, handing its own slots back as it goes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "front.h"

static void release(ScratchPoint* slot) {
  std::free(slot->block);
  slot->block = NULL;
  slot->p = NULL;
  slot->sizest = 0;
  slot->point_size = 0;
}

static void forget(ScratchPoint* slot) {
  release(slot);
  slot->registered = NO;
}

namespace {

// The slots that hold a block. Those left at the end of the process are slots of static storage, which
// lasts beyond every destructor.
struct ScratchRegister {
  std::vector<ScratchPoint*> slots;
  ~ScratchRegister() {
    for (ScratchPoint* slot : slots) forget(slot);
  }
};

}  // namespace

static std::vector<ScratchPoint*>& registered_points() {
  static ScratchRegister reg;
  return reg.slots;
}

// The register is made first, so that it outlives the list.
ScratchPointList::ScratchPointList() {
  (void)registered_points();
}

ScratchPointList::~ScratchPointList() {
  std::vector<ScratchPoint*>& slots = registered_points();
  for (ScratchPoint& slot : slots_) forget(&slot);
  slots.erase(
      std::remove_if(slots.begin(), slots.end(), [](ScratchPoint* slot) { return !slot->registered; }),
      slots.end());
}

ScratchPoint* ScratchPointList::slot(size_t k) {
  while (slots_.size() <= k) slots_.emplace_back();
  return &slots_[k];
}

POINT* scratch_point(ScratchPoint* slot, INTERFACE* intfc) {
  size_t sizest = (intfc != NULL) ? size_of_state(intfc) : 0;
  size_t point_size = (intfc != NULL) ? size_of_point(intfc) : sizeof(F_POINT);
  if (point_size < sizeof(F_POINT)) point_size = sizeof(F_POINT);
  if (slot->p != NULL && slot->sizest >= sizest && slot->point_size >= point_size) return slot->p;
  if (!slot->registered) {
    registered_points().push_back(slot);
    slot->registered = YES;
  }
  release(slot);
  // The point record, then its left and right states, each on a double boundary.
  size_t head = (point_size + sizeof(double) - 1) / sizeof(double) * sizeof(double);
  size_t state = (sizest + sizeof(double) - 1) / sizeof(double) * sizeof(double);
  slot->block = std::calloc(1, head + 2 * state);
  if (slot->block == NULL) {
    screen("ERROR in scratch_point(), can't allocate a work point\n");
    clean_up(ERROR);
  }
  slot->p = (POINT*)slot->block;
  if (sizest > 0) {
    left_state(slot->p) = (Locstate)((char*)slot->block + head);
    right_state(slot->p) = (Locstate)((char*)slot->block + head + state);
  }
  slot->sizest = sizest;
  slot->point_size = point_size;
  return slot->p;
}

BOND* scratch_bond(ScratchBond* slot, INTERFACE* intfc) {
  POINT* start = scratch_point(&slot->start, intfc);
  POINT* end = scratch_point(&slot->end, intfc);
  slot->bond.start = start;
  slot->bond.end = end;
  return &slot->bond;
}

void reset_scratch_records_for_tests() {
  for (ScratchPoint* slot : registered_points()) forget(slot);
  registered_points().clear();
}
