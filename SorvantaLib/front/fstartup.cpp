// The entrance of the front-tracking library: the command line (SV_Init), the start-up of a front
// from a basic-data record, a restart file or the console (SV_StartUp), the default front options,
// the last start-up step init_front and the state initialiser init_front_states.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "front.h"

// ---------------------------------------------------------------------------------------------
// Command line

[[noreturn]] static void usage_exit() {
  printf("Usage: example -d dimension -i input -o output\n");
  fflush(stdout);
  exit(1);
}

// Copies an option's value into a name field; a value that does not fit ends the run with the usage.
static void copy_value(char* field, size_t size, const char* value) {
  if (strlen(value) >= size) usage_exit();
  memset(field, 0, size);
  strcpy(field, value);
}

static int int_value(const char* value) {
  long n = strtol(value, NULL, 10);
  return (n > INT_MAX) ? INT_MAX : (n < INT_MIN) ? INT_MIN : (int)n;
}

// Makes the output directory and sends standard output to its run-output file.
static void redirect_output(const char* dir) {
  if (create_directory(dir, NO) != YES) {
    screen("Cannot create directory %s\n", dir);
    clean_up(ERROR);
  }
  char name[300];
  if (pp_numnodes() > 1)
    snprintf(name, sizeof(name), "%s/run-output.%d", dir, pp_mynode());
  else
    snprintf(name, sizeof(name), "%s/run-output", dir);
  fflush(stdout);
  if (freopen(name, "w", stdout) == NULL) {
    fprintf(stderr, "ERROR in SV_Init(), can't open %s\n", name);
    clean_up(ERROR);
  }
}

void SV_Init(int argc, char** argv, FRONT_BASIC_DATA* basic) {
  basic->read_input = NO;
  basic->RestartRun = NO;
  pp_init(&argc, &argv);
  strcpy(basic->out_name, "intfc");
  for (int i = 0; i < MAXD; ++i) basic->subdomains[i] = 1;
  basic->coordinate_system = 1;
  if (argc < 2 || argv == NULL) return;
  for (int k = 1; k < argc; k += 2) {
    const char* option = argv[k];
    if (option[0] != '-') usage_exit();
    if (k + 1 >= argc) usage_exit();
    const char* value = argv[k + 1];
    switch (option[1]) {
      case 'd':
      case 'D':
        basic->dim = int_value(value);
        break;
      case 'i':
      case 'I':
        basic->read_input = YES;
        copy_value(basic->in_name, sizeof(basic->in_name), value);
        break;
      case 'o':
      case 'O':
        if (strlen(value) >= sizeof(basic->out_name)) usage_exit();
        redirect_output(value);
        copy_value(basic->out_name, sizeof(basic->out_name), value);
        break;
      case 'r':
      case 'R':
        basic->RestartRun = YES;
        copy_value(basic->restart_name, sizeof(basic->restart_name), value);
        break;
      case 't':
      case 'T':
        basic->RestartStep = int_value(value);
        break;
      case 'c':
      case 'C':
        switch (value[0]) {
          case 'C':
          case 'c':
            basic->coordinate_system = 2;
            break;
          case 'S':
          case 's':
            basic->coordinate_system = 3;
            break;
          default:
            basic->coordinate_system = 1;
        }
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Front options and the last start-up step

void set_front_hooks(FRONT_INIT_DATA* init) {
  init->set_redistribution_defaults = f_set_redistribution_defaults;
  init->set_time_step_control_default = f_set_front_time_step_control_default;
  init->copy_redistribution_values = f_copy_redistribution_values;
  init->prompt_for_redistribute = f_prompt_for_redistribute;
  init->read_print_FlowSpecifiedRegion_data = f_read_print_FlowSpecifiedRegion_data;
  init->prompt_for_front_options = f_prompt_for_front_options;
  init->read_print_front_options = f_read_print_front_options;
}

// The restart interface takes the dimension's tangent method and its name.
void copy_tangent_method_to_restart_interface(FRONT_INIT_DATA* init, int dim) {
  INTERFACE* intfc = init->restart_interface;
  if (intfc == NULL) return;
  F_USER_HOOKS* fuh = f_user_hook(dim);
  f_user_interface(intfc).tangent_function = fuh->tangent_function;
  f_user_interface(intfc).tangent_function_name = fuh->tangent_function_name;
}

void set_default_front_options(FRONT_INIT_DATA* init, Front* front) {
  const int dim = front->rect_grid->dim;
  init->max_front_speed = alloc_MaxFrontSpeed(init->max_front_speed, init->intfc, init->sizest);
  if (init->restart_io != NULL) init->read_print_front_options(init, front);
  init->set_redistribution_defaults(init);
  init->set_time_step_control_default(init);
  init->tangent_choice = (init->restart_io != NULL) ? TANGENT_FROM_RESTART : LINEAR_SECANT;
  if (dim == 2 && init->restart_io != NULL) {
    set_tangent_operator(TANGENT_FROM_RESTART, 2);
    copy_tangent_method_to_restart_interface(init, 2);
  }
  if (dim == 3) init->normal_choice = (init->restart_io != NULL) ? NORMAL_FROM_RESTART : AREA_WEIGHTED_NORMAL;
}

void init_front(FRONT_INIT_DATA* init, Front* front) {
  Clear_redistribution_parameters(front);
  front->redis_flag = 0;
  front->tan_pass = 0;
  front->tracking_data = NULL;
  if (init->restart_io != NULL) front->read_print_front(init, front);
  if (front->Redist.init_redistribute != NULL) front->Redist.init_redistribute(init, front);
  front->Tstep = init->tstep;
}

void f_set_front_time_step_control_default(FRONT_INIT_DATA* init) {
  debug_print("init", "Entered set_front_time_step_control_default()\n");
  TIME_STEP_CONTROL* t = &init->tstep;
  t->time_step_factor = 0.75;
  t->apply_cfl_at_nodes = debugging("NoNdCFL") ? NO : YES;
  t->max_sep = 2.0;
  t->cfl_fudge = 1.1;
  t->frac_floor = 0.75;
  t->frac_ceil = 1.25;
  debug_print("init", "Left set_front_time_step_control_default()\n");
}

// ---------------------------------------------------------------------------------------------
// States

// Three dimensions: the curve points once per bond-triangle link with the link's states, then every
// point with the states slsr finds for it.
static void init_front_states3d(Front* front, FRONT_INIT_DATA* init, INIT_STATE_FUNC state_func) {
  INTERFACE* intfc = front->interf;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) {
        HYPER_SURF* hs = (*bt)->surface->hs;
        HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_tri((*bt)->tri);
        state_func(b->start, hse, hs, left_start_btri_state(*bt), right_start_btri_state(*bt), init);
        state_func(b->end, hse, hs, left_end_btri_state(*bt), right_end_btri_state(*bt), init);
      }
    }
  }
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    Locstate sl, sr;
    slsr(p, hse, hs, &sl, &sr);
    state_func(p, hse, hs, sl, sr, init);
  }
}

void init_front_states(Front* front, FRONT_INIT_DATA* init, INIT_STATE_FUNC state_func) {
  INTERFACE* intfc = front->interf;
  if (state_func == NULL || front->sizest == 0 || intfc == NULL) return;
  switch (intfc->dim) {
    case 1:
      for (POINT** p = intfc->points; p != NULL && *p != NULL; ++p) {
        debug_print("init", "Initializing states on point %d\n", (int)(p - intfc->points));
        state_func(*p, NULL, Hyper_surf(*p), left_state(*p), right_state(*p), init);
      }
      break;
    case 2:
      for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
        CURVE* curve = *c;
        debug_print("init", "Initializing states on curve %llu\n", curve_number(curve));
        HYPER_SURF* hs = curve->hs;
        BOND* b = curve->first;
        state_func(b->start, Hyper_surf_element_of_bond(b), hs, left_start_state(curve),
                   right_start_state(curve), init);
        for (; b != curve->last; b = b->next)
          state_func(b->end, Hyper_surf_element_of_bond(b), hs, left_state(b->end), right_state(b->end),
                     init);
        state_func(b->end, Hyper_surf_element_of_bond(b), hs, left_end_state(curve), right_end_state(curve),
                   init);
      }
      if (debugging("init_front_states")) {
        print_interface(intfc);
        show_intfc_states(intfc);
      }
      break;
    case 3:
      init_front_states3d(front, init, state_func);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Start-up

// The start-up's options record and computational grid, shared by every start-up of the process.
static FRONT_INIT_DATA Init;
static RECT_GRID StartUpGrid;

FRONT_INIT_DATA* front_start_up_record() {
  return &Init;
}

void reset_front_for_tests() {
  reset_front_intfc_for_tests();
  reset_front_start_up_for_tests();
  reset_pp_grids_for_tests();
  reset_debug_front_for_tests();
}

// Forgets the start-up record and grid, releasing the record's speed record.
void reset_front_start_up_for_tests() {
  if (Init.max_front_speed != NULL) {
    Front holder;
    memset(&holder, 0, sizeof(holder));
    holder.max_front_speed = Init.max_front_speed;
    f_destroy_MaxFrontSpeed(&holder);
  }
  memset(&Init, 0, sizeof(Init));
  memset(&StartUpGrid, 0, sizeof(StartUpGrid));
}

// One subdomain and four buffer cells per direction.
static void set_subdomains(FRONT_INIT_DATA* init, int dim) {
  for (int i = 0; i < dim && i < MAXD; ++i) {
    init->subdomains[i] = 1;
    init->buffer_cells[i] = 4;
  }
}

// A new interface of the front and the options record holding the start-up grid.
static void make_front_interface(FRONT_INIT_DATA* init, Front* front, int dim) {
  front->interf = init->intfc = make_interface(dim);
  copy_rect_grid(computational_grid(front->interf), front->rect_grid);
}

[[noreturn]] static void restart_read_failure(const char* what, const char* name) {
  screen("ERROR in SV_StartUp(), can't read %s from restart file %s\n", what, name);
  clean_up(ERROR);
}

// Reads a number after `label`, searched forward.
static void read_restart_value(FILE* file, const char* label, double* value, const char* name) {
  if (!fgetstring(file, label) || fscanf(file, "%lf", value) != 1) restart_read_failure(label, name);
}

static void read_restart_value(FILE* file, const char* label, int* value, const char* name) {
  if (!fgetstring(file, label) || fscanf(file, "%d", value) != 1) restart_read_failure(label, name);
}

// The redistribution count a restart takes back goes on through the run (after a save of step 0, at
// most through the start-up step: the output counters then set it to the step), and every
// redistribution pass of a step adds one to it: at most eleven (two dimensions: a first pass and up to
// ten retries while untangling; three: two passes and up to three after untangling). A larger count
// would wrap within the first step; the passes wrap a count past INT_MAX to 0.
constexpr int kLargestRestartCount = INT_MAX - 11;

// `n` bytes of a line as a message shows them between double quotes: a tab, a backslash, a double quote
// and every byte that does not print (a NUL among them) escaped.
static std::string shown_bytes(const char* bytes, size_t n) {
  std::string shown;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)bytes[i];
    if (c == '\\' || c == '"') {
      shown += '\\';
      shown += (char)c;
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c < 32 || c > 126) {
      char hex[8];
      snprintf(hex, sizeof(hex), "\\x%02x", c);
      shown += hex;
    } else {
      shown += (char)c;
    }
  }
  return shown;
}

// The rest of the count's line: a whole number from 0 to kLargestRestartCount between blanks. Anything
// else ends the run naming the value as the line holds it and the file.
static int read_redistribution_count(FILE* file, const char* name) {
  char value[64];
  size_t kept = 0;
  bool cut = false, digits = false, digits_ended = false, whole = true;
  long long count = 0;
  int c;
  while ((c = getc(file)) != EOF && c != '\n') {
    if (kept + 1 < sizeof(value))
      value[kept++] = (char)c;
    else
      cut = true;
    if (c == ' ' || c == '\t' || c == '\r') {
      digits_ended = digits;
    } else if (c < '0' || c > '9' || digits_ended) {
      whole = false;
    } else {
      digits = true;
      if (count <= kLargestRestartCount) count = 10 * count + (c - '0');  // bounded past the limit
    }
  }
  while (kept > 0 && value[kept - 1] == '\r') --kept;
  if (!whole || !digits || count > kLargestRestartCount) {
    const std::string what =
        "Redistribution count = \"" + shown_bytes(value, kept) + (cut ? "..." : "") + "\"";
    restart_read_failure(what.c_str(), name);
  }
  return (int)count;
}

int read_restart_time_data(FILE* file, Front* front, const char* name) {
  if (!fgetstring(file, "Time Data")) restart_read_failure("Time Data", name);
  read_restart_value(file, "t = ", &front->time, name);
  read_restart_value(file, "j = ", &front->step, name);
  read_restart_value(file, "dt = ", &front->dt, name);
  if (!label_follows(file, "Redistribution count = ")) return NO;
  front->Redist.count = read_redistribution_count(file, name);
  return YES;
}

// A 2-D run computes its normals with the dimension's default, the least-squares fit, which records the
// first-order method's name; read back, that name installs the first-order normal in the restart
// interface and in the default. The restart goes on with the run's method: where the print names the
// method a fresh run starts with, the interface takes that method and the default is put back as it was.
static void keep_fresh_normal_method(INTERFACE* intfc, NORMAL_FUNCTION fresh, const char* fresh_name) {
  const char* recorded = interface_normal_function_name(intfc);
  if (recorded == NULL || fresh_name == NULL || strcmp(recorded, fresh_name) != 0) return;
  interface_normal_function(intfc) = fresh;
  F_USER_HOOKS* fuh = f_user_hook(2);
  fuh->normal_function = fresh;
  fuh->normal_function_name = fresh_name;
}

// A point of a restart interface lies in the domain or near it: its buffer zones hold the copies
// across its sides. One farther outside than the domain is long and its buffer reaches, in some
// direction, is no point of a run on this grid, and the grid crossings of a bond out to it would be
// walked a cell at a time without end. Such a point ends the run naming it and the file.
static void check_restart_points(INTERFACE* intfc, const FRONT_INIT_DATA* init, const RECT_GRID* gr,
                                 const char* name) {
  POINT* p;
  HSE_T* hse;
  HYPER_SURF* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    for (int i = 0; i < gr->dim; ++i) {
      const double reach = (gr->U[i] - gr->L[i]) + init->buffer_cells[i] * gr->h[i];
      const double x = Coords(p)[i];
      if (x >= gr->L[i] - reach && x <= gr->U[i] + reach) continue;
      screen("ERROR in SV_StartUp(), restart file %s holds a point at", name);
      for (int k = 0; k < gr->dim; ++k) screen(" %g", Coords(p)[k]);
      screen(", far outside the domain\n");
      clean_up(ERROR);
    }
  }
}

static void restart_front(FRONT_INIT_DATA* init, Front* front, FRONT_BASIC_DATA* basic) {
  static IO_TYPE io;
  const char* name = basic->restart_name;
  // What a fresh run's interface would take, before the read replaces the dimension's default.
  const NORMAL_FUNCTION fresh_normal = f_user_hook(basic->dim)->normal_function;
  const char* const fresh_normal_name = f_user_hook(basic->dim)->normal_function_name;
  OwnedFile file(fopen(name, "r"));
  if (file.get() == NULL) {
    screen("ERROR in SV_StartUp(), can't open restart file %s\n", name);
    clean_up(ERROR);
  }
  determine_io_type(file.get(), &io);
  const int count_read = read_restart_time_data(file.get(), front, name);
  const int redistributions = front->Redist.count;
  int grids_read;
  front->interf = init->intfc = read_print_interface(init, &io, NO, &grids_read);
  file.close();
  if (front->interf == NULL) restart_read_failure("the interface", name);
  check_restart_points(front->interf, init, front->rect_grid, name);
  if (basic->dim == 2) keep_fresh_normal_method(front->interf, fresh_normal, fresh_normal_name);
  set_default_front(init, front);
  set_size_of_intfc_state(front->sizest);
  // The defaults clear the redistribution count: the save's count decides whether the start-up step
  // after a save before the first step redistributes, as it did in the run.
  if (count_read) front->Redist.count = redistributions;
  // A run sets its count to the step after its start-up step, so only a print after the first step
  // holds a count the run kept; one of step 0 after the start-up step holds a count the run dropped.
  if (front->step == 0 && front->dt == 0.0)
    front->restart_owes = OWES_START_UP_STEP;
  else if (count_read && front->step > 0)
    front->restart_owes = OWES_READ_COUNT;
}

static void fresh_front(FRONT_INIT_DATA* init, Front* front, FRONT_BASIC_DATA* basic) {
  const int dim = basic->dim;
  make_front_interface(init, front, dim);
  set_default_front(init, front);
  delete_interface(front->interf);
  set_size_of_intfc_state(front->sizest);
  make_front_interface(init, front, dim);
  for (int i = 0; i < dim; ++i)
    for (int s = 0; s < 2; ++s) front->interf->rect_bdry_type[i][s] = basic->boundary_types[i][s];
}

// Steps common to every start-up once the interface is there.
static void finish_start_up(Front* front) {
  front->tan_point_propagate = NULL;
  front->movie_variables = NULL;
  front->rebuild_intfc_at_crossings = rebuild_intfc_at_crossings3d;
  front->repair_intfc_at_crossings = repair_intfc_at_crossings3d;
  set_topological_grid(front->interf, front->rect_grid);
}

// A record whose grid has no cells or an empty or unbounded domain in some direction ends the run.
static void check_record_grid(const FRONT_BASIC_DATA* basic) {
  for (int i = 0; i < basic->dim; ++i) {
    const double L = basic->L[i], U = basic->U[i];
    if (basic->gmax[i] < 1 || !std::isfinite(L) || !std::isfinite(U) || !(L < U)) {
      screen("ERROR in SV_StartUp(), invalid computational grid in direction %d: L = %g, U = %g, gmax = %d\n",
             i, L, U, basic->gmax[i]);
      clean_up(ERROR);
    }
  }
}

static void start_up_from_record(Front* front, FRONT_BASIC_DATA* basic) {
  FRONT_INIT_DATA* init = &Init;
  const int dim = basic->dim;
  f_user_hook(dim);
  check_record_grid(basic);
  init_default_debugging(init);
  set_binary_output(NO);
  front->out_name = basic->out_name;
  set_subdomains(init, dim);
  front->sizest = init->sizest = basic->size_of_intfc_state;
  set_size_of_intfc_state(front->sizest);
  f_set_interface_hooks(dim, init);
  StartUpGrid.dim = dim;
  set_remap_and_rect_grid(basic->L, basic->U, basic->gmax, IDENTITY_REMAP, &StartUpGrid);
  front->rect_grid = &StartUpGrid;
  if (basic->RestartRun)
    restart_front(init, front, basic);
  else
    fresh_front(init, front, basic);
  finish_start_up(front);
  if (basic->RestartRun) {
    int table[MAXD][2] = {{0, 0}, {0, 0}, {0, 0}};
    for (int i = 0; i < dim; ++i)
      for (int s = 0; s < 2; ++s) table[i][s] = front->interf->rect_bdry_type[i][s];
    pp_clip_rect_grids(front, table);
  }
}

// Asks for the rectangular boundary types into `table`; periodic sets both sides of a direction.
static void prompt_for_boundary_types(int** table, int dim) {
  static const char* const side_names[3][2] = {{"left", "right"}, {"lower", "upper"}, {"bottom", "top"}};
  static const char* const dir_names[3] = {"x", "y", "z"};
  screen(
      "Available rectangular boundary types are\n\tPeriodic (p)\n\tReflection (r)\n\tDirichlet (d)\n"
      "\tNeumann (n)\n");
  for (int i = 0; i < dim; ++i) {
    for (int s = 0; s < 2; ++s) {
      char what[80];
      snprintf(what, sizeof(what), "for the %s boundary in the %s direction", side_names[i][s], dir_names[i]);
      screen("Enter boundary type %s: ", what);
      char word[SCANF_WORD_LENGTH + 1] = "";
      Scanf("%s\n", word);
      switch (word[0]) {
        case 'd':
        case 'D':
          table[i][s] = DIRICHLET_BOUNDARY;
          break;
        case 'n':
        case 'N':
          table[i][s] = NEUMANN_BOUNDARY;
          break;
        case 'r':
        case 'R':
          table[i][s] = REFLECTION_BOUNDARY;
          break;
        case 'p':
        case 'P':
          table[i][0] = table[i][1] = PERIODIC_BOUNDARY;
          s = 2;
          break;
        default:
          break;
      }
    }
  }
}

static void start_up_by_dialogue(Front* front) {
  FRONT_INIT_DATA* init = &Init;
  suppress_prompts = YES;
  screen("Welcome to the World of Partial Interfaces!\n");
  init_prompting_and_debugging(init);
  set_binary_output(NO);
  int dim = 0;
  screen("Enter the interface dimension: ");
  Scanf("%d\n", &dim);
  f_user_hook(dim);
  set_subdomains(init, dim);
  StartUpGrid.dim = dim;
  i_init_remap_and_rect_grid(&StartUpGrid);
  front->rect_grid = &StartUpGrid;
  init->sizest = front->sizest;
  set_size_of_intfc_state(front->sizest);
  f_set_interface_hooks(dim, init);
  make_front_interface(init, front, dim);
  int** table = NULL;
  array_T("&rect_bdry_type", &table, 2, MAXD, 2, (int)sizeof(int));
  prompt_for_boundary_types(table, dim);
  set_test_front(init, front);
  delete_interface(front->interf);
  set_size_of_intfc_state(front->sizest);
  make_front_interface(init, front, dim);
  for (int i = 0; i < dim; ++i)
    for (int s = 0; s < 2; ++s) front->interf->rect_bdry_type[i][s] = table[i][s];
  f_ree(table, "rect_bdry_type");
  finish_start_up(front);
}

void SV_StartUp(Front* front, FRONT_BASIC_DATA* basic) {
  start_clock("SV_StartUp");
  setvbuf(stdin, NULL, _IONBF, 0);
  init_clean_up(NULL, NULL);
  front->restart_owes = OWES_NOTHING;
  if (basic != NULL)
    start_up_from_record(front, basic);
  else
    start_up_by_dialogue(front);
  stop_clock("SV_StartUp");
}
