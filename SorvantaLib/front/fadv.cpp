// Copying an interface for a step, with success agreed over all processes: no process goes on with a
// copy that another could not make.
#include "front.h"

INTERFACE* pp_copy_interface(INTERFACE* intfc) {
  debug_print("fadv", "Entered %s()\n", "pp_copy_interface");
  INTERFACE* copy = copy_interface(intfc);
  const int many = pp_numnodes() > 1;
  if (copy == NULL) {
    if (many)
      screen("WARNING in pp_copy_interface(), unable to copy interface on processor %d\n", pp_mynode());
    else
      screen("WARNING in pp_copy_interface(), unable to copy interface\n");
  }
  int status = pp_min_status(copy != NULL ? YES : NO);
  if (copy != NULL && status == NO) {
    screen("WARNING in pp_copy_interface(), unable to copy interface on a remote processor\n");
    int deleted = delete_interface(copy);
    copy = NULL;
    if (!deleted) {
      if (many)
        screen("ERROR in pp_copy_interface() unable to delete interface on processor %d\n", pp_mynode());
      else
        screen("ERROR in pp_copy_interface() unable to delete interface \n");
      clean_up(ERROR);
    }
    if (pp_min_status(YES) == NO) {
      screen("ERROR in pp_copy_interface(), unable to delete interface on a remote processor\n");
      clean_up(ERROR);
    }
  }
  debug_print("fadv", "Left %s()\n", "pp_copy_interface");
  return copy;
}
