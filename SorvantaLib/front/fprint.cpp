// The front's data in the interface print and its reader: the interface's normal and tangent
// methods, boundary-state table, excluded components and Dirichlet indices; the computational grid;
// node types; per curve and surface the wave type, flags, redistribution direction, specialised
// functions and rigid-body data; the names of wave and hypersurface-boundary types. The print is
// outside input: words are read bounded, the rest of a line with fgets, counts and indices are
// checked, and a loop or a print that meets the end of the input answers NO. The print's own fatal
// forms (an old-style print, an unknown node type or normal function) end the run through the clean-up
// exit.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "front.h"

// Prints the front's part of an interface and reads it back, and also takes node, curve and
// surface types from prompts. The print readers search for labels, so a label used by a writer and
// a reader must change in both, along with its place in the order. Type names pass through one
// pair of converters for wave types and another for hypersurface-boundary types. The interface
// reader looks at the wave types of the hypersurfaces, so these must be set before it runs. It
// also records the boundary-state format in a static, which the reader of a single entry consults.
enum { LINE_LENGTH = 2046, WORD_LENGTH = 256 };

// YES while the interface being read carries boundary states in the older format.
static int old_bstate_format;
// Consecutive invalid answers to the node-type prompt.
static int invalid_node_type_answers;

// A null text prints nothing, so callers may leave out the message or the suffix.
static void print_text(FILE* file, const char* text) {
  if (text != NULL) fputs(text, file);
}

// The rest of the current line into `line`, without its newline; an over-long line is consumed
// whole. NO at the end of the input.
static bool read_rest_of_line(FILE* file, char* line, int size) {
  // At most size - 1 characters are kept. With a size of 2046, a line of 3000 characters yields
  // its first 2045, and the loop below drops the rest together with the newline, so the next read
  // starts on a fresh line. A last line without a newline still counts as read.
  if (fgets(line, size, file) == NULL) return false;
  size_t n = strlen(line);
  if (n > 0 && line[n - 1] == '\n') {
    line[n - 1] = '\0';
  } else {
    int c;
    while ((c = getc(file)) != EOF && c != '\n') {
    }
  }
  return true;
}

// One blank-delimited word of at most WORD_LENGTH - 1 characters.
static bool read_word(FILE* file, char* word) {
  // The width in the format must stay one below WORD_LENGTH, which leaves room for the terminator;
  // callers must pass a buffer of at least WORD_LENGTH characters. A longer word is split, and its
  // tail stays in the input for the next read.
  return fscanf(file, "%255s", word) == 1;
}

// Keeps a null pointer from reaching the %s of a print.
static const char* name_or_none(const char* name) {
  return (name != NULL) ? name : "none";
}

// ---------------------------------------------------------------------------------------------
// Wave types and hypersurface-boundary types

namespace {

// One table serves both directions: the writer looks up the type and prints the full name, and the
// reader compares its text with both names. A row added here is therefore printed and read without
// further change.
struct WaveName {
  int type;
  const char* name;
  const char* short_form;  ///< accepted by the reader only
};

// In the reader's order of comparison.
const WaveName wave_names[] = {{PASSIVE_BOUNDARY, "PASSIVE_BOUNDARY", "PA"},
                               {NEUMANN_BOUNDARY, "NEUMANN_BOUNDARY", "N"},
                               {MOVABLE_BODY_BOUNDARY, "MOVABLE_BODY_BOUNDARY", "M"},
                               {GROWING_BODY_BOUNDARY, "GROWING_BODY_BOUNDARY", "G"},
                               {ELASTIC_BOUNDARY, "ELASTIC_BOUNDARY", "E"},
                               {DIRICHLET_BOUNDARY, "DIRICHLET_BOUNDARY", "D"},
                               {FIRST_PHYSICS_WAVE_TYPE, "FIRST_PHYSICS_WAVE_TYPE", NULL},
                               {FIRST_SCALAR_PHYSICS_WAVE_TYPE, "FIRST_SCALAR_PHYSICS_WAVE_TYPE", NULL},
                               {FIRST_VECTOR_PHYSICS_WAVE_TYPE, "FIRST_VECTOR_PHYSICS_WAVE_TYPE", NULL}};

}  // namespace

// Tries the front's own table first and hands other types to the interface library's converter,
// mirroring the order in f_read_wave_type_from_string().
const char* f_wave_type_as_string(int type) {
  // Shared by later calls: a returned pointer to this buffer shows the newest unknown type, so
  // callers must use or copy the text before asking again.
  static char unknown[256];
  if (type == UNKNOWN_WAVE_TYPE) return "UNKNOWN_WAVE_TYPE";
  for (const WaveName& w : wave_names)
    if (w.type == type) return w.name;
  const char* name = i_boundary_type_as_string(type);
  // The library's converter reports failure only through this wording in its result, so the text
  // searched for must match it exactly, blanks included.
  if (strstr(name, " -- ** UNKNOWN boundary type**") == NULL) return name;
  snprintf(unknown, sizeof(unknown), "%d -- ** UNKNOWN wave type**", type);
  return unknown;
}

void f_fprint_wave_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE*) {
  print_text(file, mesg);
  fputs(f_wave_type_as_string(type), file);
  print_text(file, suffix);
}

// Compares the whole word and ignores case: "d" and "dirichlet_boundary" both give
// DIRICHLET_BOUNDARY, while "DIR" matches no row and goes on to the interface library's reader.
int f_read_wave_type_from_string(const char* text, INTERFACE* intfc) {
  for (const WaveName& w : wave_names) {
    if (strcasecmp(text, w.name) == 0) return w.type;
    if (w.short_form != NULL && strcasecmp(text, w.short_form) == 0) return w.type;
  }
  return i_read_boundary_type_from_string(text, intfc);
}

// The formats are indexed by type - PASSIVE_HSBDRY, so their order must follow the constants from
// PASSIVE_HSBDRY to MONO_COMP_HSBDRY without gaps. The dimension picks the ending: the first entry
// gives PASSIVE_NODE in two dimensions and PASSIVE_HSBDRY in three.
void f_fprint_hsbdry_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE* intfc) {
  static const char* const formats[] = {"PASSIVE_%s", "FIXED_%s",     "CLOSED_%s",
                                        "NEUMANN_%s", "DIRICHLET_%s", "SUBDOMAIN_%s",
                                        "SOURCE_%s",  "SINK_%s",      "MONO_COMP_%s"};
  if (intfc->dim != 2 && intfc->dim != 3) {
    screen("ERROR in f_fprint_hsbdry_type(), invalid dimension %d\n", intfc->dim);
    clean_up(ERROR);
  }
  print_text(file, mesg);
  if (type >= PASSIVE_HSBDRY && type <= MONO_COMP_HSBDRY)
    fprintf(file, formats[type - PASSIVE_HSBDRY], (intfc->dim == 2) ? "NODE" : "HSBDRY");
  else if (type == UNKNOWN_HSBDRY_TYPE)
    fputs("UNKNOWN_HSBDRY_TYPE\t\t", file);
  else
    fputs("ERROR\t\t", file);
  print_text(file, suffix);
}

// Marked noreturn because f_read_hsbdry_type_from_string() ends in this call without returning a
// value; it relies on clean_up() not coming back.
[[noreturn]] static void unknown_hsbdry_type(const char* text) {
  screen("ERROR in f_read_hsbdry_type_from_string() unknown hypersurface boundary type %s\n", text);
  clean_up(ERROR);
}

// Decides by single letters and not by the whole name, and unlike the wave-type reader it is
// case-sensitive. The first letter is enough except for N, P and S: SOURCE_NODE, SINK_NODE and
// SUBDOMAIN_NODE differ in their second letter. Reading text[1] is within bounds even for a
// one-letter word, since it is then the terminator. An empty or unmatched word ends the run.
int f_read_hsbdry_type_from_string(const char* text, INTERFACE*) {
  switch (text[0]) {
    case 'C':
      return CLOSED_HSBDRY;
    case 'D':
      return DIRICHLET_HSBDRY;
    case 'F':
      return FIXED_HSBDRY;
    case 'M':
      return MONO_COMP_HSBDRY;
    case 'N':
      // The ninth character tells NEUMANN_NODE and NEUMANN_HSBDRY from type 32.
      if (strlen(text) >= 9) {
        if (text[8] == 'N' || text[8] == 'H') return NEUMANN_HSBDRY;
        if (text[8] == 'C') return 32;
      }
      break;
    case 'P':
      if (text[1] == 'A') return PASSIVE_HSBDRY;
      if (text[1] == 'E') return SUBDOMAIN_HSBDRY;
      break;
    case 'S':
      if (text[1] == 'O') return SOURCE_HSBDRY;
      if (text[1] == 'I') return SINK_HSBDRY;
      if (text[1] == 'U') return SUBDOMAIN_HSBDRY;
      break;
    default:
      break;
  }
  unknown_hsbdry_type(text);
}

// ---------------------------------------------------------------------------------------------
// Interface block: writer

static bool has_boundary_state_entries(INTERFACE* intfc) {
  // A table whose slots are all null counts as empty, just like one with no slots.
  for (int i = 0; i < num_bstates(intfc); ++i)
    if (bstate_of_index(intfc, i) != NULL) return true;
  return false;
}

// Prints one block per slot, with a "No boundary state data" line for a null slot, so the reader
// can number the entries by counting. The titles that the readers seek with
// next_output_line_containing_string() are preceded by foutput(); a new section title read that
// way needs the same.
static void fprint_boundary_state_table(FILE* file, INTERFACE* intfc) {
  if (!has_boundary_state_entries(intfc)) {
    fprintf(file, "\n");
    return;
  }
  unsigned long long number = interface_number(intfc);
  fprintf(file, "\n");
  foutput(file);
  fprintf(file, "Boundary state data for interface %llu\n", number);
  fprintf(file, "num_bstates = %d\n", num_bstates(intfc));
  for (int i = 0; i < num_bstates(intfc); ++i) {
    BOUNDARY_STATE* bstate = bstate_of_index(intfc, i);
    if (bstate == NULL) {
      fprintf(file, "No boundary state data for index %d\n", i);
      continue;
    }
    fprintf(file, "Boundary state data for index %d\n", i);
    // Each entry is printed through its own function pointer, so whoever builds an entry must set
    // it; f_read_print_boundary_state_data() installs the default printer.
    bstate->_fprint_boundary_state_data(file, intfc, bstate);
    fprintf(file, "\nEnd Boundary state data for index %d\n", i);
  }
  foutput(file);
  fprintf(file, "End Boundary state data for interface %llu\n", number);
}

static const char* hypersurface_kind(int dim) {
  return (dim == 1) ? "point" : (dim == 2) ? "curve" : "surface";
}

// Writes four sections in the order in which f_user_read_print_interface() looks for them:
// methods, boundary-state table, excluded components, Dirichlet indices. The last two are written
// even when they have no entries, and the reader needs the title of the Dirichlet section to
// accept the print.
void f_user_fprint_interface(FILE* file, INTERFACE* intfc) {
  fprintf(file, "\n");
  foutput(file);
  fprintf(file, "Interface normal and tangent operators\n");
  fprintf(file, "Interface normal function = %s\n", name_or_none(interface_normal_function_name(intfc)));
  fprintf(file, "Interface tangent function = %s\n", name_or_none(interface_tangent_function_name(intfc)));
  fprintf(file, "End interface normal and tangent operators\n");

  fprint_boundary_state_table(file, intfc);

  const COMPONENT_LIST& excluded = excluded_comps(intfc);
  fprintf(file, "\n");
  foutput(file);
  fprintf(file, "Excluded Components List:\n");
  fprintf(file, "Number of excluded components = %d\n", excluded.num_comps);
  for (int i = 0; i < excluded.num_comps; ++i)
    fprintf(file, "Excluded component %d = %d\n", i, excluded.comps[i]);
  foutput(file);
  fprintf(file, "End Excluded Components List:\n");

  unsigned long long number = interface_number(intfc);
  fprintf(file, "\n\n");
  foutput(file);
  fprintf(file, "Hypersurface Dirichlet boundary state information for interface %llu\n", number);
  // Counts every hypersurface, not just the Dirichlet ones. With a Neumann curve followed by a
  // Dirichlet curve of index 0, the only line is "Boundary state index for curve 1 = 0".
  int i = 0;
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs, ++i)
    if (wave_type(*hs) == DIRICHLET_BOUNDARY)
      fprintf(file, "Boundary state index for %s %d = %d\n", hypersurface_kind(intfc->dim), i,
              bstate_index(*hs));
  foutput(file);
  fprintf(file, "End hypersurface Dirichlet boundary state information for interface %llu\n", number);
  fprintf(file, "\n\n");
}

// What follows the colon is significant: a newline announces state data, while a blank and NONE
// say there is none. The function's name is printed only when both the function and its name are
// set.
void f_fprint_boundary_state_data(FILE* file, INTERFACE* intfc, BOUNDARY_STATE* bstate) {
  fprintf(file, "Boundary state:");
  if (boundary_state(bstate) != NULL) {
    fprintf(file, "\n");
    fprint_state_data(file, boundary_state(bstate), intfc);
  } else {
    fprintf(file, " NONE\n");
  }
  fprintf(file, "Boundary state function = ");
  const char* name = boundary_state_function_name(bstate);
  fprintf(file, "%s\n", (boundary_state_function(bstate) != NULL && name != NULL) ? name : "NONE");
}

// ---------------------------------------------------------------------------------------------
// Interface block: reader

// Installs the method named on the rest of the line after `label` in the interface and in the
// front-level record of its dimension, so that interfaces made later start with it.
template <typename F>
static void read_interface_method(FILE* file, const char* label, INTERFACE* intfc, F* func, const char** name,
                                  void (*set)(const char*, F*, const char**, INTERFACE*), F* default_func,
                                  const char** default_name) {
  char line[LINE_LENGTH];
  // When the label or its line is missing, both the interface and the defaults keep the methods
  // they had.
  if (!fgetstring(file, label) || !read_rest_of_line(file, line, sizeof(line))) return;
  set(line, func, name, intfc);
  *default_func = *func;
  *default_name = *name;
}

// Returning NO lets callers warn and fail in one statement.
static int read_failure(const char* text) {
  printf("WARNING in f_user_read_print_interface(), %s\n", text);
  return NO;
}

static bool has_dirichlet_hypersurface(INTERFACE* intfc) {
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs)
    if (wave_type(*hs) == DIRICHLET_BOUNDARY) return true;
  return false;
}

// The hook is optional. Without it the entry is not read, and the calling table reader moves on by
// searching for the next label.
static void read_boundary_state_entry(void* init, IO_TYPE* io, INTERFACE* intfc, int index) {
  if (f_user_interface(intfc).read_print_boundary_state_data != NULL)
    f_user_interface(intfc).read_print_boundary_state_data(init, io, intfc, index);
}

// Walks the entries in slot order: the loop counter, not the number printed in the heading, is the
// index under which an entry is stored.
static int read_current_bstate_table(void* init, IO_TYPE* io, INTERFACE* intfc) {
  FILE* file = io->file;
  int n = -1;
  if (!fgetstring(file, "num_bstates =") || fscanf(file, "%d", &n) != 1 || n < 0)
    return read_failure("can't read num_bstates");
  // Takes the newline after the count. Left in place, it would be read as the first heading, and
  // an empty heading does not start with N, so a "No boundary state data" slot would be treated as
  // an entry.
  getc(file);
  for (int i = 0; i < n; ++i) {
    char line[LINE_LENGTH];
    if (!read_rest_of_line(file, line, sizeof(line))) return read_failure("boundary state data ends early");
    // The headings are told apart by their first letter: "No boundary state data for index 2" is
    // skipped and leaves slot 2 alone, while "Boundary state data for index 2" is read.
    if (line[0] == 'N') continue;
    read_boundary_state_entry(init, io, intfc, i);
    // The suppressed conversion stores nothing, so fscanf() returns 0 on success and only EOF can
    // be tested. Searching for the end line also passes over any part of the entry that its reader
    // left unread.
    if (!fgetstring(file, "End Boundary state data for index") || fscanf(file, "%*d") == EOF)
      return read_failure("can't find End Boundary state data for index");
    // Steps past the newline so that the next heading is read from its start.
    getc(file);
  }
  return YES;
}

// Older prints name no table: in two dimensions a side of unknown type takes the common wave type of
// its boundary curves, unless that is Dirichlet; otherwise the Dirichlet sides carry their states.
static int read_old_bstate_table(void* init, IO_TYPE* io, INTERFACE* intfc) {
  FILE* file = io->file;
  int dim = intfc->dim;
  bool unknown_side = false;
  for (int i = 0; i < dim; ++i)
    for (int s = 0; s < 2; ++s)
      unknown_side = unknown_side || intfc->rect_bdry_type[i][s] == UNKNOWN_BOUNDARY_TYPE;
  if (dim == 2 && unknown_side) {
    // Sides are numbered as direction times two plus end, which side / 2 and side % 2 undo: side 3
    // is direction 1, end 1.
    for (int side = 0; side < 4; ++side) {
      int w = UNKNOWN_WAVE_TYPE;
      bool met = false, agree = true;
      for (CURVE** c = intfc->curves; c && *c && agree; ++c) {
        int dir, s;
        if (rect_bdry_side_for_curve(&dir, &s, *c, &topological_grid(intfc)) != side) continue;
        int type = wave_type((*c)->hs);
        // The first curve met on a side fixes the type, and later ones must repeat it. One
        // Dirichlet curve or one mismatch ends the scan of this side and leaves its boundary type
        // unchanged, as does a side without curves.
        agree = type != DIRICHLET_BOUNDARY && (!met || type == w);
        w = type;
        met = true;
      }
      if (met && agree) intfc->rect_bdry_type[side / 2][side % 2] = w;
    }
    return YES;
  }
  // A missing section is not an error here: the interface is accepted without boundary states.
  if (!next_output_line_containing_string(file, "Dirichlet rectangular boundary state information "))
    return YES;
  // The slot of a side is 2 * i + s, the same numbering as above: direction 1, end 0 goes to slot
  // 2. Only Dirichlet sides are looked for, so rect_bdry_type must already hold the types that the
  // print was made with.
  for (int i = 0; i < dim; ++i)
    for (int s = 0; s < 2; ++s) {
      if (intfc->rect_bdry_type[i][s] != DIRICHLET_BOUNDARY) continue;
      fgetstring(file, "Rect boundary state information for the ");
      read_boundary_state_entry(init, io, intfc, 2 * i + s);
    }
  if (!next_output_line_containing_string(file, "End Dirichlet rectangular boundary state information")) {
    screen(
        "ERROR in old_read_print_boundary_state_data_list(), can't find End Dirichlet boundary state data\n");
    screen("ERROR in f_user_read_print_interface(), can't find End Dirichlet boundary state data\n");
    return NO;
  }
  return YES;
}

// The section may be absent, but once begun it must be complete: a bad count, a missing entry or a
// missing end line fails the read. Components accepted before a failure stay excluded.
static int read_excluded_components(FILE* file, INTERFACE* intfc) {
  if (!next_output_line_containing_string(file, "Excluded Components List")) return YES;
  int n = -1;
  if (!fgetstring(file, "Number of excluded components = ") || fscanf(file, "%d", &n) != 1 || n < 0)
    return read_failure("can't read the number of excluded components");
  for (int i = 0; i < n; ++i) {
    int comp;
    // For "Excluded component 0 = 5" the suppressed fields swallow the two words, the 0 and the
    // equals sign, leaving 5 as the one assigned value.
    if (fscanf(file, "%*s %*s %*d %*s %d", &comp) != 1)
      return read_failure("can't read an excluded component");
    exclude_comp(comp, intfc);
  }
  if (!next_output_line_containing_string(file, "End Excluded Components List")) {
    screen("ERROR in f_user_read_print_interface(), can't find End Excluded Components List\n");
    return NO;
  }
  return YES;
}

// True when nothing follows `start` up to the end of the file but blanks and the end lines ("End ...")
// of sections already read; the file is left at `start`.
static bool only_end_lines_from(FILE* file, long start) {
  // Works by seeking, so the file must be seekable; a pipe would not do.
  fseek(file, start, SEEK_SET);
  char line[256];
  bool ends = true;
  while (ends && fgets(line, sizeof(line), file) != NULL) {
    const char* text = line;
    while (*text != '\0' && isspace((unsigned char)*text)) ++text;
    // The blank after End is part of the test, so a line starting with "Ending" counts as another
    // section. The verdict is reached before the loop below reuses the buffer for the rest of a
    // long line.
    ends = *text == '\0' || strncmp(text, "End ", 4) == 0;
    // Only the start of a line counts: the rest of one longer than the buffer is skipped.
    while (ends && strchr(line, '\n') == NULL && fgets(line, sizeof(line), file) != NULL) {
    }
  }
  fseek(file, start, SEEK_SET);
  return ends;
}

// A print that ends where the Dirichlet section should begin was cut short and fails its read; one with
// some other section there is of an old style and ends the run.
static int read_dirichlet_indices(FILE* file, INTERFACE* intfc) {
  // Kept from before the search, so that a failed search can be judged on the text that begins
  // where the section was expected.
  const long start = ftell(file);
  if (!next_output_line_containing_string(file, "Hypersurface Dirichlet boundary state information")) {
    if (only_end_lines_from(file, start))
      return read_failure("the print ends before its hypersurface Dirichlet boundary state information");
    screen("old stype, no longer supported!\n");
    clean_up(ERROR);
  }
  // The printed position is skipped and indices are handed out in list order, so the hypersurfaces
  // must stand in the order they had when printed, with the same ones marked Dirichlet.
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs) {
    if (wave_type(*hs) != DIRICHLET_BOUNDARY) continue;
    int index;
    if (!fgetstring(file, "Boundary state index for") || fscanf(file, "%*s %*d %*s %d", &index) != 1)
      return read_failure("can't read a boundary state index");
    // Lower values are refused; -1 passes and is stored as it stands.
    if (index < -1) return read_failure("boundary state index out of range");
    bstate_index(*hs) = index;
  }
  // The result is ignored: by now every index has been read, so a missing end line does not fail
  // the read.
  next_output_line_containing_string(file, "End hypersurface Dirichlet boundary state information");
  return YES;
}

// Reads the sections in the order f_user_fprint_interface() writes them. A missing method section
// is tolerated. Failures in the later sections return NO, but what was already stored in the
// interface and in the defaults is not undone.
int f_user_read_print_interface(void* init, IO_TYPE* io, INTERFACE* intfc, int) {
  FILE* file = io->file;
  F_USER_HOOKS* defaults = f_user_hook(intfc->dim);
  if (next_output_line_containing_string(file, "Interface normal and tangent operators")) {
    read_interface_method(file, "Interface normal function = ", intfc, &interface_normal_function(intfc),
                          &interface_normal_function_name(intfc), f_user_interface(intfc).set_normal_function,
                          &defaults->normal_function, &defaults->normal_function_name);
    read_interface_method(file, "Interface tangent function = ", intfc, &interface_tangent_function(intfc),
                          &interface_tangent_function_name(intfc),
                          f_user_interface(intfc).set_tangent_function, &defaults->tangent_function,
                          &defaults->tangent_function_name);
  }
  // Without state storage or a Dirichlet hypersurface the boundary-state table is not read, even
  // if one was printed; the next section is then found by its title.
  if (size_of_state(intfc) != 0 && has_dirichlet_hypersurface(intfc)) {
    // Must be set before either table reader runs, because f_read_print_boundary_state_data()
    // picks its labels by it. It keeps its value until a later interface reaches this point.
    old_bstate_format =
        next_output_line_containing_string(file, "Boundary state data for interface") ? NO : YES;
    int status = old_bstate_format ? read_old_bstate_table(init, io, intfc)
                                   : read_current_bstate_table(init, io, intfc);
    if (!status) return NO;
  }
  if (!read_excluded_components(file, intfc)) return NO;
  return read_dirichlet_indices(file, intfc);
}

// The function of a boundary-state entry by its printed name: none for the words meaning NULL, else
// the name (the table keeps its own copy) and, for its name, the predefined function.
static void set_bstate_function(BOUNDARY_STATE* bstate, char* word, const char* const* none_words) {
  // The bound is fixed, so each list of none words must have exactly four entries.
  for (int i = 0; i < 4; ++i)
    if (strcmp(word, none_words[i]) == 0) return;
  // Any other name is recorded with a null function; only fixed_boundary_state is turned into a
  // function here.
  bstate->_boundary_state_function_name = word;
  if (strcmp(word, "fixed_boundary_state") == 0) bstate->_boundary_state_function = fixed_boundary_state;
}

// Copies the entry's stored state and leaves the output untouched when the hypersurface has no
// entry or the entry has no state. Copying the smaller of the two sizes keeps a difference between
// the front's and the interface's state size from overrunning either one.
void fixed_boundary_state(double*, HYPER_SURF* hs, Front* front, POINTER, Locstate state) {
  BOUNDARY_STATE* bstate = boundary_state_of_hs(hs);
  if (bstate != NULL && boundary_state(bstate) != NULL && state != NULL)
    memcpy(state, boundary_state(bstate), std::min(front->sizest, size_of_state(hs->interface)));
}

// Builds the entry in local storage and hands it to the table at the end. The entry's state and
// name may point into these locals, so they must live until add_bstate_to_list() has returned. An
// entry lacking both a state and a function is still added.
void f_read_print_boundary_state_data(void* init, IO_TYPE* io, INTERFACE* intfc, int index) {
  static const char* const current_none[] = {"NONE", "none", "(NULL)", "(null)"};
  static const char* const old_none[] = {"NULL", "null", "(NULL)", "(null)"};
  FILE* file = io->file;
  BOUNDARY_STATE bstate = {};
  bstate._fprint_boundary_state_data = f_fprint_boundary_state_data;
  // The extra byte keeps the buffer from being empty when the state size is 0.
  std::vector<char> state(size_of_state(intfc) + 1);
  char word[WORD_LENGTH];
  if (old_bstate_format) {
    bstate._boundary_state = read_print_state_data(init, io, state.data(), intfc);
    if (fgetstring(file, "Rect boundary state function = ") && read_word(file, word))
      set_bstate_function(&bstate, word, old_none);
  } else {
    // The character after the colon decides: a newline means state data follows, and the blank of
    // " NONE" means there is none, so the state pointer stays null.
    if (fgetstring(file, "Boundary state:") && getc(file) == '\n')
      bstate._boundary_state = read_print_state_data(init, io, state.data(), intfc);
    if (fgetstring(file, "Boundary state function = ") && read_word(file, word))
      set_bstate_function(&bstate, word, current_none);
  }
  add_bstate_to_list(&bstate, intfc, index);
}

// ---------------------------------------------------------------------------------------------
// Computational grid

void f_user_fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc) {
  fprintf(file, " \n\t\t\tInterface Computational Grid:\n\n");
  fprint_rectangular_grid(file, computational_grid(intfc));
  fprintf(file, "\n");
}

// Old-style prints are accepted at once, without reading and without touching the grid.
int f_user_read_print_intfc_rect_grids(IO_TYPE* io, INTERFACE* intfc, int old_style, REMAP_INFO* remap) {
  if (old_style == YES) return YES;
  FILE* file = io->file;
  if (!fgetstring(file, "Interface Computational Grid:")) return NO;
  // A computational grid never set prints with dimension 0: the interface's grid stays unset.
  long start = ftell(file);
  int dim = -1;
  if (fgetstring(file, "Grid Dimension = ") && fscan_int(file, &dim) == YES && dim == 0) return YES;
  // The probe above has moved past the dimension, which the grid reader must see for itself, so
  // the position goes back to just after the title.
  fseek(file, start, SEEK_SET);
  return (read_rectangular_grid(io, computational_grid(intfc), NO, remap) == YES) ? YES : NO;
}

// ---------------------------------------------------------------------------------------------
// Nodes

void f_user_fprint_node(FILE* file, NODE* node) {
  // Nodes carry a printed type only in two dimensions, and f_user_read_print_node() skips the same
  // cases.
  if (node->interface->dim != 2) return;
  fprint_hsbdry_type(file, "\t\tnode->type = ", node_type(node), "\n", node->interface);
}

void f_user_read_print_node(NODE* node, IO_TYPE* io, int) {
  INTERFACE* intfc = node->interface;
  if (intfc->dim != 2) return;
  char word[WORD_LENGTH];
  // If the label or the word is missing, the node keeps the type it had.
  if (fgetstring(io->file, "node->type = ") && read_word(io->file, word))
    node_type(node) = read_hsbdry_type_from_string(word, intfc);
}

// There is no prompt in three dimensions, where the call simply succeeds.
int f_user_read_node(NODE* node) {
  INTERFACE* intfc = node->interface;
  if (intfc->dim == 3) return YES;
  for (;;) {
    char word[SCANF_WORD_LENGTH + 1] = "";
    screen("Enter node type: ");
    Scanf("%s\n", word);
    node_type(node) = read_hsbdry_type_from_string(word, intfc);
    if (node_type(node) != UNKNOWN_HSBDRY_TYPE) {
      invalid_node_type_answers = 0;
      return YES;
    }
    // The test uses the count before it is raised: starting from 0, five unknown answers in a row
    // each bring a new prompt and the sixth returns NO. The count is static, so it runs on across
    // nodes until a valid answer clears it.
    if (invalid_node_type_answers++ > 4) return NO;
    printf("WARNING in f_user_read_node(), Invalid node type, enter another value\n");
  }
}

// ---------------------------------------------------------------------------------------------
// Curves

static void fprint_body_vector(FILE* file, const char* label, const double* v, int n) {
  fprintf(file, "%s", label);
  // Eighteen significant digits are enough for a double to be read back unchanged, since 17
  // already suffice.
  for (int i = 0; i < n; ++i) fprintf(file, (i == 0) ? "%24.18g" : " %24.18g", v[i]);
  fprintf(file, "\n");
}

// The rigid-body data of a movable-body hypersurface, with n components per vector.
static void fprint_body_data(FILE* file, HYPER_SURF* hs, int n) {
  // read_body_data() looks for these labels in this order, so a new line belongs at the same place
  // in both.
  fprintf(file, "\tBody index = %d\n", body_index(hs));
  fprintf(file, "\tTotal mass = %24.18g\n", total_mass(hs));
  fprintf(file, "\tMoment of inertial = %24.18g\n", mom_inertial(hs));
  fprint_body_vector(file, "\tCenter of Mass = ", center_of_mass(hs), n);
  fprint_body_vector(file, "\tCenter of mass velocity = ", center_of_mass_velo(hs), n);
  if (n == 3) fprint_body_vector(file, "\tRotation direction = ", rotation_direction(hs), n);
  fprint_body_vector(file, "\tRotation center = ", rotation_center(hs), n);
  fprintf(file, "\tAngular velocity = %24.18g\n", angular_velo(hs));
  fprintf(file, "\tMotion type = %d\n", motion_type(hs));
}

static void read_body_vector(const IO_TYPE* io, const char* label, double* v, int n) {
  // A missing label leaves the whole vector as it was.
  if (!fgetstring(io->file, label)) return;
  for (int i = 0; i < n; ++i) v[i] = fread_float(NULL, io);
}

// The caller passes the number of components per vector, 2 for curves and 3 for surfaces, and it
// must equal the one used in printing. Rotation direction is printed and read only for three
// components.
static void read_body_data(IO_TYPE* io, HYPER_SURF* hs, int n) {
  FILE* file = io->file;
  if (fgetstring(file, "Body index = ")) fscanf(file, "%d", &body_index(hs));
  total_mass(hs) = read_print_float("Total mass = ", io, 1.0);
  mom_inertial(hs) = read_print_float("Moment of inertial = ", io, 1.0);
  read_body_vector(io, "Center of Mass = ", center_of_mass(hs), n);
  read_body_vector(io, "Center of mass velocity = ", center_of_mass_velo(hs), n);
  if (n == 3) read_body_vector(io, "Rotation direction = ", rotation_direction(hs), n);
  read_body_vector(io, "Rotation center = ", rotation_center(hs), n);
  angular_velo(hs) = read_print_float("Angular velocity = ", io, angular_velo(hs));
  if (fgetstring(file, "Motion type = ")) fscanf(file, "%d", &motion_type(hs));
}

// Curves play two roles: in two dimensions they are hypersurfaces with a wave type, flags and
// perhaps body data, while in three they only bound surfaces and carry a hypersurface-boundary
// type. The tangent function is written for both.
void f_user_fprint_curve(FILE* file, CURVE* curve) {
  INTERFACE* intfc = curve->interface;
  if (intfc->dim == 1) return;
  if (intfc->dim == 3) {
    fprint_hsbdry_type(file, "\n\tHypersurface boundary type = ", curve_type(curve), "\n", intfc);
  } else {
    HYPER_SURF* hs = curve->hs;
    fprint_wave_type(file, "\n\tcurve->wave_type = ", wave_type(hs), "\n", intfc);
    fprintf(file, "\tHs_flag(curve) = %d\n", Hs_flag(hs, 0));
    fprint_redistribution_direction(file, "\n\tredistribution_direction = ", redistribution_direction(hs),
                                    "\n");
    fprintf(file, "\tSpecialized curve normal function = ");
    // The name is trusted only while the function itself is set; a leftover name without a
    // function prints as none.
    fprintf(file, "%s\n",
            (hypersurface_normal(hs) != NULL) ? name_or_none(hypersurface_normal_name(hs)) : "none");
    if (wave_type(hs) == MOVABLE_BODY_BOUNDARY) fprint_body_data(file, hs, 2);
  }
  fprintf(file, "\tSpecialized curve tangent function = ");
  fprintf(
      file, "%s\n",
      (curve_tangent_function(curve) != NULL) ? name_or_none(curve_tangent_function_name(curve)) : "none");
}

// Returning NO lets the curve reader warn and fail in one statement.
static int curve_read_warning(const char* text) {
  printf("WARNING in f_user_read_print_curve(), %s\n", text);
  return NO;
}

// Installs the function named on the rest of the line after `label`, when the label is found.
template <typename F>
static void read_specialised_function(FILE* file, const char* label, F* func, const char** name,
                                      void (*set)(const char*, F*, const char**, INTERFACE*),
                                      INTERFACE* intfc) {
  char line[LINE_LENGTH];
  if (fgetstring(file, label) && read_rest_of_line(file, line, sizeof(line))) set(line, func, name, intfc);
}

// The type line is required and its absence fails the read. Flag, redistribution direction and
// specialised functions are optional, and without their labels the curve keeps its present values.
int f_user_read_print_curve(CURVE* curve, IO_TYPE* io, int) {
  FILE* file = io->file;
  INTERFACE* intfc = curve->interface;
  char word[WORD_LENGTH];
  if (intfc->dim == 3) {
    if (!fgetstring(file, "Hypersurface boundary type = "))
      return curve_read_warning("can't find Hypersurface boundary type");
    if (!read_word(file, word)) return curve_read_warning("can't read Hypersurface boundary type");
    curve_type(curve) = read_hsbdry_type_from_string(word, intfc);
  } else if (intfc->dim == 2) {
    HYPER_SURF* hs = curve->hs;
    // Equal components on both sides mark the interface as holding such a curve. The flag is only
    // ever raised here, so one ordinary curve cannot clear what another has set.
    if (negative_component(hs) == positive_component(hs)) mono_comp_curves(intfc) = YES;
    if (!fgetstring(file, "curve->wave_type = ")) return curve_read_warning("can't find wave_type");
    if (!read_word(file, word)) return curve_read_warning("can't read wave type");
    wave_type(hs) = read_wave_type_from_string(word, intfc);
    if (fgetstring(file, "Hs_flag(curve) = ")) fscanf(file, "%d", &Hs_flag(hs, 0));
    if (fgetstring(file, "redistribution_direction = ")) {
      if (!read_word(file, word)) return curve_read_warning("can't read redistribution direction");
      // Any word other than FORWARD_REDISTRIBUTION, in whatever case, gives 1.
      redistribution_direction(hs) = (strcasecmp(word, "FORWARD_REDISTRIBUTION") == 0) ? 0 : 1;
    }
    read_specialised_function(file, "Specialized curve normal function = ", &hypersurface_normal(hs),
                              (const char**)&hypersurface_normal_name(hs),
                              f_user_interface(intfc).set_normal_function, intfc);
    // Depends on the wave type read just above; body lines are printed for movable bodies alone,
    // so looking for them on other curves would search for labels that were not written.
    if (wave_type(hs) == MOVABLE_BODY_BOUNDARY) read_body_data(io, hs, 2);
  }
  read_specialised_function(file, "Specialized curve tangent function = ", &curve_tangent_function(curve),
                            (const char**)&curve_tangent_function_name(curve),
                            f_user_interface(intfc).set_tangent_function, intfc);
  return YES;
}

// The prompted counterpart of f_user_read_print_curve(): it asks for the type alone and sets the
// same single-component flag, but leaves functions and body data untouched.
void f_user_read_curve(CURVE* curve) {
  INTERFACE* intfc = curve->interface;
  char word[SCANF_WORD_LENGTH + 1] = "";
  if (intfc->dim == 3) {
    screen("Enter the hypersurface boundary type for curve: ");
    Scanf("%s\n", word);
    curve_type(curve) = read_hsbdry_type_from_string(word, intfc);
  } else if (intfc->dim == 2) {
    if (negative_component(curve->hs) == positive_component(curve->hs)) mono_comp_curves(intfc) = YES;
    screen("Enter wave type for curve: ");
    Scanf("%s\n", word);
    wave_type(curve->hs) = read_wave_type_from_string(word, intfc);
  }
}

// ---------------------------------------------------------------------------------------------
// Surfaces

void f_user_fprint_surface(FILE* file, SURFACE* s) {
  HYPER_SURF* hs = s->hs;
  fprint_wave_type(file, "\n\tsurface->wave_type = ", wave_type(hs), "\n", s->interface);
  if (wave_type(hs) == MOVABLE_BODY_BOUNDARY) fprint_body_data(file, hs, 3);
  fprintf(file, "\tSpecialized surface normal function = ");
  fprintf(file, "%s\n",
          (hypersurface_normal(hs) != NULL) ? name_or_none(hypersurface_normal_name(hs)) : "none");
}

void f_user_read_print_surface(SURFACE* s, IO_TYPE* io, int) {
  FILE* file = io->file;
  INTERFACE* intfc = s->interface;
  HYPER_SURF* hs = s->hs;
  char word[WORD_LENGTH];
  // The surface reader has no failure result: without a type line the surface keeps its wave type,
  // and that type then decides whether body data is read.
  if (fgetstring(file, "surface->wave_type = ") && read_word(file, word))
    wave_type(hs) = read_wave_type_from_string(word, intfc);
  if (wave_type(hs) == MOVABLE_BODY_BOUNDARY) read_body_data(io, hs, 3);
  read_specialised_function(file, "Specialized surface normal function = ", &hypersurface_normal(hs),
                            (const char**)&hypersurface_normal_name(hs),
                            f_user_interface(intfc).set_normal_function, intfc);
}

void f_user_read_surface(SURFACE* s) {
  char word[SCANF_WORD_LENGTH + 1] = "";
  screen("Enter wave type for surface: ");
  Scanf("%s\n", word);
  wave_type(s->hs) = read_wave_type_from_string(word, s->interface);
}

// Both statics outlive a read, so a format or a count of invalid answers left by one test could
// otherwise change the course of the next.
void reset_front_print_for_tests() {
  old_bstate_format = NO;
  invalid_node_type_answers = 0;
}
