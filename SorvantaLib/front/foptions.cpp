// Front options by console dialogue, the readers of the front's own restart data (redistribution
// count, front speeds, flow-specified regions) and the keyword input files of the programming
// interface (debugging switches, space domain, time controls).
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "fkeyword.h"
#include "front.h"

// ---------------------------------------------------------------------------------------------
// Options dialogue

static const char* dialogue_answer(char* line) {
  // End of input and an empty line both give NULL, which the prompts take as keeping the current
  // value.
  if (Gets(line) == NULL || line[0] == '\0') return NULL;
  return line;
}

// c must be a lower case letter, from which the capital is derived: 'n' matches "no" and "No". A
// NULL answer matches nothing.
static bool starts_with_letter(const char* s, char c) {
  return s != NULL && (s[0] == c || s[0] == c - 'a' + 'A');
}

// The prompt is itself the format and must hold one conversion for the current value. The answer
// is scanned into x first, so one that is not a number leaves *value untouched.
static void prompt_double(const char* prompt, double* value) {
  char line[GETS_LINE_LENGTH];
  screen(prompt, *value);
  const char* s = dialogue_answer(line);
  double x;
  if (s != NULL && sscan_float(s, &x) == 1) *value = x;
}

static void prompt_for_time_step_control(FRONT_INIT_DATA* init, int dim) {
  TIME_STEP_CONTROL* t = &init->tstep;
  char line[GETS_LINE_LENGTH];
  screen("\n\t\ttime step size control\n\n");
  screen("\nThe current defaults for the front time step control are\n");
  screen("\tTime step factor = %g\n", t->time_step_factor);
  screen("\tApply CFL at nodes = %s\n", y_or_n(t->apply_cfl_at_nodes));
  screen("\tMaximum node separation at untangle = %g\n", t->max_sep);
  screen("\tCFL increase factor = %g\n", t->cfl_fudge);
  screen("\tMinimum time step modification factor = %g\n", t->frac_floor);
  screen("\tMaximum time step modification factor = %g\n", t->frac_ceil);
  screen("Use defaults for front time step control (default = y): ");
  const char* s = dialogue_answer(line);
  // Only an answer beginning with n or N opens the questions; an empty line or another word keeps
  // all the values shown.
  if (!starts_with_letter(s, 'n')) return;
  screen("Enter the time step factor (fraction of CFL condition - default %g): ", t->time_step_factor);
  s = dialogue_answer(line);
  // An unreadable factor ends the run, unlike the later numbers, which then keep their defaults.
  // An empty answer is still accepted.
  if (s != NULL && sscan_float(s, &t->time_step_factor) != 1) {
    screen("ERROR in init_front_time_step_control(), couldn't scan Time_step_factor\n");
    clean_up(ERROR);
  }
  if (dim == 2) {
    screen("Use node velocity to restrict CFL condition (default %s): ", y_or_n(t->apply_cfl_at_nodes));
    s = dialogue_answer(line);
    if (starts_with_letter(s, 'y')) t->apply_cfl_at_nodes = YES;
    if (starts_with_letter(s, 'n')) t->apply_cfl_at_nodes = NO;
    // Tested after the answer is stored, so the separation is asked for only when the node
    // restriction ends up switched on.
    if (t->apply_cfl_at_nodes == YES)
      prompt_double("Enter the maximum node separation at tangles (default %g): ", &t->max_sep);
  }
  prompt_double("Enter the CFL increase factor (default %g): ", &t->cfl_fudge);
  prompt_double("Enter the minimum time step modification factor (default %g): ", &t->frac_floor);
  prompt_double("Enter the maximum time step modification factor (default %g): ", &t->frac_ceil);
}

// A yes/no question: 'y' gives YES, 'n' NO, anything else keeps the value.
static void prompt_yes_no(const char* prompt, int* value) {
  char line[GETS_LINE_LENGTH];
  screen(prompt, y_or_n(*value));
  const char* s = dialogue_answer(line);
  if (starts_with_letter(s, 'y')) *value = YES;
  if (starts_with_letter(s, 'n')) *value = NO;
  screen("\n");
}

// One row of a method menu. The line is used as a printf format, so it needs its single %s, filled
// with ", default" or with nothing.
struct METHOD_CHOICE {
  const char* line;    ///< the menu line, with %s for the default mark
  const char* answer;  ///< the answer that selects it
  int code;
};

// A method menu: the choices (the restart one only with a restart input), the answer compared
// without case; no match keeps the default.
static int prompt_for_method(const char* title, const METHOD_CHOICE* choices, int n,
                             const METHOD_CHOICE& restart, bool with_restart, int code) {
  char line[GETS_LINE_LENGTH];
  screen("%s", title);
  for (int k = 0; k < n; ++k) screen(choices[k].line, (choices[k].code == code) ? ", default" : "");
  if (with_restart) screen(restart.line, (restart.code == code) ? ", default" : "");
  screen("Enter choice: ");
  const char* s = dialogue_answer(line);
  // The whole word has to match: "WLSP" selects the wlsp row, while "w" matches nothing and keeps
  // the default.
  if (s == NULL) return code;
  for (int k = 0; k < n; ++k)
    if (strcasecmp(s, choices[k].answer) == 0) return choices[k].code;
  if (strcasecmp(s, restart.answer) == 0) return restart.code;
  return code;
}

void f_prompt_for_front_options(FRONT_INIT_DATA* init, Front* front) {
  const int dim = front->rect_grid->dim;
  const bool restart = init->restart_io != NULL;
  // The speed record has to exist before the restart data are read, because
  // f_read_print_front_options fills the one in init and passes over the speeds when it is NULL.
  init->max_front_speed = alloc_MaxFrontSpeed(init->max_front_speed, init->intfc, init->sizest);
  if (restart) init->read_print_front_options(init, front);
  init->set_redistribution_defaults(init);
  init->prompt_for_redistribute(init);
  // The defaults must be set first: the dialogue prints them and leaves them in place when the
  // user accepts.
  init->set_time_step_control_default(init);
  prompt_for_time_step_control(init, dim);

  if (front->sizest != 0) {
    screen("\n\t\tflow specified state enforcement at fronts\n\n");
    // Set before the question, since prompt_yes_no shows the stored value and keeps it on an empty
    // answer. Fronts without states leave this field and moving_frame as they came.
    init->enforce_flow_specified_states = YES;
    prompt_yes_no("Enforce flow specified states at fronts (dflt=%s): ",
                  &init->enforce_flow_specified_states);
    init->moving_frame = NO;
    prompt_yes_no("Type yes to propagate front in moving frame (dflt = %s): ", &init->moving_frame);
  }

  // Both choices get a value in every dimension, although only the normal is asked for in 3D and
  // only the tangent in 2D; in 1D these values stand.
  init->tangent_choice = restart ? TANGENT_FROM_RESTART : WLSP_TANGENT;
  init->normal_choice = restart ? NORMAL_FROM_RESTART : WLSP_NORMAL;
  if (dim == 3) {
    static const METHOD_CHOICE normals[] = {
        {"\tWLSP normals (WLSP%s)\n", "wlsp", WLSP_NORMAL},
        {"\tArea weighted normals (AREA%s)\n", "area", AREA_WEIGHTED_NORMAL},
        {"\tSine weighted normals (SINE%s)\n", "sine", SINE_WEIGHTED_NORMAL},
        {"\tLeast squares plane fit (PLANE%s)\n", "plane", PLANE_FIT_NORMAL}};
    static const METHOD_CHOICE restart_normal = {"\tNormal method from restart file (restart%s)\n", "restart",
                                                 NORMAL_FROM_RESTART};
    init->normal_choice = prompt_for_method("Select normal computation algorithm, choices are\n", normals, 4,
                                            restart_normal, restart, init->normal_choice);
  } else if (dim == 2) {
    static const METHOD_CHOICE tangents[] = {
        {"\tWLSP_TANGENT (WLSP%s)\n", "wlsp", WLSP_TANGENT},
        {"\tLinear centered SECANT uni_arrays (SECANT%s)\n", "secant", LINEAR_SECANT},
        {"\tFourth order LANGRANGIAN interpolation (LANGRANGIAN%s)\n", "langrangian",
         LANGRANGIAN_INTERPOLANT},
        {"\tCubic SPLINE fit (SPLINE%s)\n", "spline", CUBIC_SPLINE}};
    static const METHOD_CHOICE restart_tangent = {"\tTangent method from restart file (restart%s)\n",
                                                  "restart", TANGENT_FROM_RESTART};
    init->tangent_choice = prompt_for_method("Select tangent computation algorithm, choices are\n", tangents,
                                             4, restart_tangent, restart, init->tangent_choice);
    // An interface read back can bring a tangent method of its own, so on a restart the choice is
    // installed at once and passed on to that interface too.
    if (restart) {
      set_tangent_operator(init->tangent_choice, 2);
      copy_tangent_method_to_restart_interface(init, 2);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Restart readers

// n values after a label: a binary record when a form feed comes next (its count byte is skipped),
// else text numbers each followed by one separator character.
static bool read_float_run(const IO_TYPE* io, double* values, int n) {
  FILE* file = io->file;
  int c;
  // Line ends are not skipped here, so a form feed is recognized only on the same line as the
  // label. Text numbers may still start on the next line, as fscanf skips white space itself.
  while ((c = getc(file)) == ' ' || c == '\t') {
  }
  if (c == '\f') {
    if (getc(file) == EOF) return false;
    return read_binary_real_array(values, (size_t)n, io) == (size_t)n;
  }
  // The character just looked at may be the first digit or the sign of a number, so it goes back
  // before the scan.
  if (c != EOF) ungetc(c, file);
  for (int i = 0; i < n; ++i) {
    // Taking one separator after each number leaves the file behind the last one: after "1.5 2.5"
    // and a line end it stands at the next line. A failure midway leaves the earlier values
    // stored.
    if (fscanf(file, "%lf", &values[i]) != 1) return false;
    (void)getc(file);
  }
  return true;
}

// Tests whether label comes next after white space and line ends. On a match the file stands right
// behind the label, ready for its value; otherwise it returns to where it was, so another label
// can be tried. The file must therefore be seekable.
bool label_follows(FILE* file, const char* label) {
  const long start = ftell(file);
  int c;
  do {
    c = getc(file);
  } while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
  if (c != EOF) ungetc(c, file);
  for (const char* l = label; *l != '\0'; ++l) {
    // getc gives 0 to 255 or EOF, so the label's character is made unsigned to compare equal above
    // 127 as well. EOF equals none of them and fails the test.
    if (getc(file) != (unsigned char)*l) {
      fseek(file, start, SEEK_SET);
      return false;
    }
  }
  return true;
}

static void read_redistribution_information(FRONT_INIT_DATA* init, FILE* file) {
  // These zeros stand when the section or one of its values is absent, so a restart file without
  // them is not an error.
  init->redis_count = 0;
  init->redis_flag = 0;
  if (next_output_line_containing_string(file, "REDISTRIBUTION INFORMATION:") == NULL) return;
  int n;
  // A missing count label puts the file back, so the flag can still be found on its own.
  if (label_follows(file, "redistribution count = ") && fscanf(file, "%d", &n) == 1) init->redis_count = n;
  if (label_follows(file, "redis_flag = ") && fscanf(file, "%d", &n) == 1) init->redis_flag = n;
}

// The older speed print: "front->spfr =" and the speeds alone.
static void read_old_front_speeds(const IO_TYPE* io, MaxFrontSpeed* mfs, int dim) {
  if (!fgetstring(io->file, "front->spfr =") || !read_float_run(io, mfs->_spfr, dim + 1))
    screen("WARNING in f_read_print_front_options(), can't read the front speeds\n");
}

void f_read_print_front_options(FRONT_INIT_DATA* init, Front* front) {
  IO_TYPE* io = init->restart_io;
  FILE* file = io->file;
  const int dim = front->rect_grid->dim;
  // This must come before the speeds, whose reader takes the state size from front->interf and
  // passes over the states when that is NULL.
  front->interf = init->restart_interface;
  read_redistribution_information(init, file);
  MaxFrontSpeed* mfs = init->max_front_speed;
  // The older form is tried only when the record and the section exist but the current reader has
  // failed.
  if (mfs != NULL && next_output_line_containing_string(file, "FRONT SPEEDS:") != NULL &&
      !mfs->_read_print(init, io, front, mfs))
    read_old_front_speeds(io, mfs, dim);
  if (next_output_line_containing_string(file, "FLOW SPECIFIED REGIONS DATA LIST") == NULL) return;
  int n = 0;
  // Once the list is announced its count must be readable and not negative; zero is valid and
  // reads no region.
  if (!fgetstring(file, "Number of regions = ") || fscanf(file, "%d", &n) != 1 || n < 0) {
    screen("ERROR in read_print_FlowSpecifiedRegion_list(), can't read data printout\n");
    clean_up(ERROR);
  }
  for (int i = 0; i < n; ++i) {
    FlowSpecifiedRegion* region = NULL;
    if (!init->read_print_FlowSpecifiedRegion_data(init, io, &region)) {
      screen("ERROR in read_print_FlowSpecifiedRegion_list(), can't read data printout\n");
      clean_up(ERROR);
    }
  }
}

// Hands what the restart reader left in init over to front. The speed record is shared and not
// copied, so both then point to the same one.
void f_read_print_front(FRONT_INIT_DATA* init, Front* front) {
  front->Redist.count = init->redis_count;
  front->redis_flag = init->redis_flag;
  front->max_front_speed = init->max_front_speed;
  if (debugging("restart") && front->max_front_speed != NULL) {
    printf("Read value of MAX_FRONT_SPEED\n");
    front->max_front_speed->_fprint(stdout, front);
  }
}

// Common exit of the failed reads: it names the missing item, closes the trace opened on entry and
// gives NO, so the reader can return its result directly.
static int max_speed_warning(const char* what) {
  screen("WARNING in f_read_print_max_front_speed_info(), can't find %s\n", what);
  debug_print("restart", "Left f_read_print_max_front_speed_info()\n");
  return NO;
}

int f_read_print_max_front_speed_info(FRONT_INIT_DATA* init, IO_TYPE* io, Front* front, MaxFrontSpeed* mfs) {
  FILE* file = io->file;
  const int dim = front->rect_grid->dim;
  debug_print("restart", "Entered f_read_print_max_front_speed_info()\n");
  if (!fgetstring(file, "Maximum Front Speed Information"))
    return max_speed_warning("Maximum Front Speed Information");
  if (!fgetstring(file, "Spfr = ")) return max_speed_warning("Spfr = ");
  // There is one speed more than there are dimensions. In 2D that means 3 speeds, then 3 positions
  // of 2 coordinates each, then the states 0 to 2.
  if (!read_float_run(io, mfs->_spfr, dim + 1)) return max_speed_warning("the speeds after Spfr = ");
  if (debugging("restart")) print_general_vector("mfs->_spfr = ", mfs->_spfr, dim + 1, "\n");
  char label[80];
  for (int i = 0; i <= dim; ++i) {
    snprintf(label, sizeof(label), "MaxFrontSpeedCoords[%d] = ", i);
    if (!fgetstring(file, label) || !read_float_run(io, mfs->_coords[i], dim))
      return max_speed_warning(label);
  }
  INTERFACE* intfc = front->interf;
  // Without an interface the state size counts as zero; the states are then passed over and the
  // read still succeeds.
  const size_t sizest = (intfc != NULL) ? size_of_state(intfc) : 0;
  if (sizest > 0) {
    for (int j = 0; j <= dim; ++j) {
      snprintf(label, sizeof(label), "MaxFrontSpeedState[%d] = ", j);
      if (!fgetstring(file, label)) return max_speed_warning(label);
      // A record whose states differ in size from the interface's takes what fits.
      if (mfs->sizest == sizest) {
        read_print_state_data(init, io, mfs->_mxsp_states[j], intfc);
      } else {
        // Reading straight into a smaller record would overrun it. With 40 bytes in the
        // interface's state and room for 32, the first 32 are copied; in a larger record the bytes
        // beyond the 40 keep their contents.
        Locstate st = read_print_state_data(init, io, NULL, intfc);
        if (st != NULL && mfs->sizest > 0) memcpy(mfs->_mxsp_states[j], st, std::min(sizest, mfs->sizest));
      }
    }
  }
  // front takes the record only after every read has succeeded. An earlier return leaves its
  // pointer alone, though mfs may be partly filled by then.
  front->max_front_speed = mfs;
  debug_print("restart", "Left f_read_print_max_front_speed_info()\n");
  return YES;
}

// Reads one region and creates it with the setter its type word names; a constant region also
// needs its state, read first in the layout of the restart interface. A missing field or an
// unknown type gives NO, on which the list reader ends the run.
int f_read_print_FlowSpecifiedRegion_data(FRONT_INIT_DATA* init, IO_TYPE* io, FlowSpecifiedRegion** region) {
  FILE* file = io->file;
  int comp;
  char type[100];
  if (!fgetstring(file, "comp = ") || fscanf(file, "%d", &comp) != 1) return NO;
  if (!fgetstring(file, "type = ") || fscanf(file, "%99s", type) != 1) return NO;
  if (strcmp(type, "CONSTANT_REGION") == 0) {
    INTERFACE* intfc = init->restart_interface;
    Locstate state = read_print_state_data(init, io, NULL, intfc);
    *region = &SetConstantFlowRegion(comp, state, intfc)->Fsr;
  } else if (strcmp(type, "SKIP_COMPONENT_REGION") == 0) {
    *region = SetSkipComponentRegion(comp);
  } else if (strcmp(type, "SKIP_ALL_COMPONENTS") == 0) {
    *region = SetSkipAllComponents();
  } else {
    return NO;
  }
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Keyword input files

int SV_InitDebug(const char* file_name) {
  // Tested before KeywordFile opens the file, so that an unreadable debugging file only turns
  // debugging off.
  if (access(file_name, R_OK) != 0) {
    screen("WARNING in SV_InitDebug(), can't open %s, debugging turned off\n", file_name);
    unset_debug();
    return 0;
  }
  KeywordFile input("SV_InitDebug", file_name);
  FILE* file = input.get();
  char word[100];
  if (!fgetstring(file, "Enter yes for debugging:") || fscanf(file, "%99s", word) != 1) {
    unset_debug();
    return 0;
  }
  printf("Enter yes for debugging: %s\n", word);
  // Only a leading n or N refuses; any other word lets debugging go on.
  if (word[0] == 'n' || word[0] == 'N') {
    unset_debug();
    return 0;
  }
  // The default set-up is made only from the off state, so a mode chosen earlier is kept.
  if (DbParams.mode == DEBUG_OFF) default_debug(0);
  // The question may be repeated, each time adding one word; the loop ends when the label or the
  // word after it is not found.
  while (fgetstring(file, "Enter the debugging string:") && fscanf(file, "%99s", word) == 1) {
    add_to_debug(word);
    printf("Enter the debugging string: %s\n", word);
  }
  return 0;
}

// The boundary type a keyword-file word names; an unknown word ends the run.
static int boundary_type_of_word(const char* word, int current) {
  switch (word[0]) {
    case 'P':
    case 'p':
      // Periodic and passive share their first letter, so the second decides. Another word with P
      // keeps the current type and does not end the run.
      if (word[1] == 'E' || word[1] == 'e') return PERIODIC_BOUNDARY;
      if (word[1] == 'A' || word[1] == 'a') return PASSIVE_BOUNDARY;
      return current;
    case 'R':
    case 'r':
      return REFLECTION_BOUNDARY;
    case 'M':
    case 'm':
      return MIXED_TYPE_BOUNDARY;
    case 'D':
    case 'd':
      return DIRICHLET_BOUNDARY;
    case 'N':
    case 'n':
      return NEUMANN_BOUNDARY;
    default:
      screen("Unknown boundary!\n");
      clean_up(ERROR);
  }
}

void SV_ReadSpaceDomain(const char* file_name, FRONT_BASIC_DATA* basic) {
  static const char* const function = "SV_ReadSpaceDomain";
  const int dim = basic->dim;
  // dim bounds every loop below, so it is checked before the first array is indexed.
  if (dim < 1 || dim > MAXD) {
    screen("ERROR in SV_ReadSpaceDomain(), invalid dimension %d\n", dim);
    clean_up(ERROR);
  }
  KeywordFile input(function, file_name);
  FILE* file = input.get();
  char label[100];
  for (int i = 0; i < dim; ++i) {
    snprintf(label, sizeof(label), "Domain limit in %d-th dimension:", i);
    CursorAfterString(file, label);
    if (fscanf(file, "%lf %lf", &basic->L[i], &basic->U[i]) != 2) keyword_value_failure(function, label);
    printf("%f %f\n", basic->L[i], basic->U[i]);
  }
  CursorAfterString(file, "Computational grid:");
  // One label serves all directions: in 2D "100 200" gives gmax[0] = 100 and gmax[1] = 200.
  for (int i = 0; i < dim; ++i) {
    if (fscanf(file, "%d", &basic->gmax[i]) != 1) keyword_value_failure(function, "Computational grid:");
    printf("%d ", basic->gmax[i]);
  }
  printf("\n");
  for (int i = 0; i < dim; ++i) {
    // Index 0 is the lower side and 1 the upper, so a 2D file is asked for lower 0, upper 0, lower
    // 1, upper 1.
    for (int s = 0; s < 2; ++s) {
      snprintf(label, sizeof(label), "%s boundary in %d-th dimension:", (s == 0) ? "Lower" : "Upper", i);
      CursorAfterString(file, label);
      char word[100];
      if (fscanf(file, "%99s", word) != 1) keyword_value_failure(function, label);
      printf("%s\n", word);
      basic->boundary_types[i][s] = boundary_type_of_word(word, basic->boundary_types[i][s]);
    }
  }
}

static void read_time_double(FILE* file, const char* label, double* value) {
  CursorAfterString(file, label);
  if (fscanf(file, "%lf", value) != 1) keyword_value_failure("SV_ReadTimeControl", label);
  printf("%f\n", *value);
}

static void read_time_int(FILE* file, const char* label, int* value) {
  CursorAfterString(file, label);
  // A number with a fraction is cut at the point: "2.5" gives 2 and leaves ".5" in the file.
  if (fscanf(file, "%d", value) != 1) keyword_value_failure("SV_ReadTimeControl", label);
  printf("%d\n", *value);
}

void SV_ReadTimeControl(const char* file_name, Front* front) {
  KeywordFile input("SV_ReadTimeControl", file_name);
  FILE* file = input.get();
  read_time_double(file, "Max time:", &front->max_time);
  read_time_int(file, "Max step:", &front->max_step);
  read_time_double(file, "Print interval:", &front->print_time_interval);
  read_time_double(file, "Movie frame interval:", &front->movie_frame_interval);
  read_time_double(file, "CFL factor:", &front->Tstep.time_step_factor);
  // Only the entry for general waves is set; the other redistribution frequencies stay as they
  // are.
  read_time_int(file, "Redistribution interval:", &front->Redist.frequency[GENERAL_WAVE]);
  // Redistribution stays automatic unless the optional question is present and answered with y or
  // Y. The question is about turning it off, so a yes stores NO.
  front->auto_redist = YES;
  if (CursorAfterStringOpt(file, "Type yes to turn off auto-redistribution:")) {
    char word[100];
    if (fscanf(file, "%99s", word) == 1) {
      printf("%s\n", word);
      if (word[0] == 'y' || word[0] == 'Y') front->auto_redist = NO;
    }
  }
}
